/*
 * Plays a unit's animations: each frame advances the engine animator by the frame time, and events
 * it raises are passed on to listeners. A skin's override replaces the base controller, which is
 * kept so that it can be put back.
 */
#include "game/combat/unit_animator.h"

#include "engine/core/runtime.h"

namespace game {

void UnitAnimator::Awake() {
    // Events reach the component through a Ref, so one that arrives after it is gone is dropped.
    engine::Ref<UnitAnimator> self(this);
    animator.SetEventCallback([self](std::string_view event) {
        if (UnitAnimator* a = self.Get()) a->OnAnimationEvent.Invoke(event);
    });
}

void UnitAnimator::SetController(std::shared_ptr<const engine::AnimatorController> controller) {
    base_ = controller;
    animator.SetController(std::move(controller));
}

void UnitAnimator::SetOverride(
    std::shared_ptr<const engine::AnimatorOverrideController> controller) {
    // With neither an override nor a base, the animator keeps its current controller.
    if (controller)
        animator.SetController(std::move(controller));
    else if (base_)
        animator.SetController(base_);
}

void UnitAnimator::Trigger(std::string_view name) {
    if (animator.HasParameter(name, engine::AnimatorParamType::Trigger)) animator.SetTrigger(name);
}

void UnitAnimator::RebindAndSettle() {
    animator.Rebind();
    animator.Update(0);
}

void UnitAnimator::Update() {
    animator.Update(engine::DeltaTime());
}

}  // namespace game
