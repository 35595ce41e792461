// The animator of a unit (or any animated object): runs an engine Animator over a shared
// controller once per frame and passes on its events ("Fire", the shooter's firing point). Add it
// after the behaviour components of its object so triggers set this frame play this frame.
#pragma once

#include <memory>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace game {

class UnitAnimator : public engine::Component {
  public:
    engine::Animator animator;
    // Raised for every animation event, in time order.
    engine::Event<std::string_view> OnAnimationEvent;

    // The controller the unit starts with and returns to when an override is removed.
    void SetController(std::shared_ptr<const engine::AnimatorController> controller);
    // A skin's look over the base logic; null goes back to the base controller.
    void SetOverride(std::shared_ptr<const engine::AnimatorOverrideController> controller);
    // Triggers only when the controller has a trigger of that exact name.
    void Trigger(std::string_view name);
    void SetSpeed(float s) { animator.SetSpeed(s); }
    float speed() const { return animator.Speed(); }
    // Back to the default state with default parameters, then Update(0).
    void RebindAndSettle();

    void Awake() override;
    void Update() override;

  private:
    std::shared_ptr<const engine::AnimatorController> base_;
};

}  // namespace game
