// The battlefield advance between waves. The board, the walkable area and the camera stay where
// they are; what moves is the scenery: a strip of backgrounds (each a copy of the level's
// ground and props, every other ground mirrored so the strip has no seam) scrolls back by
// DeltaX while the hero marches to its post and every standing unit marches in place. The
// match is in Transitioning meanwhile and arranges again when the scroll ends. Backgrounds
// that have left the screen behind the advance are moved to the front of the strip.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/tween/tween_system.h"

namespace engine {
class Camera;
class ParticleSystem;
class SpriteRenderer;
}  // namespace engine

namespace game {

class MoveableElements : public engine::Component {
  public:
    struct GearData {
        std::vector<int> indexestounlock;  // carried
    };

    // Distance of one advance, along `axis` (the scenery moves the opposite way).
    float DeltaX = 120.0f;
    glm::vec2 axis{1.0f, 0.0f};
    // First to last along the axis.
    std::vector<engine::Ref<engine::Transform>> Backgrounds;
    float BackgroundWidthDifference = 0.0f;
    engine::Ref<engine::ParticleSystem> particles;
    std::vector<GearData> geardata;
    engine::Ref<engine::Camera> mainCam;
    float duration = 1.8f;
    // The ground of each background, mirrored on every other one; may be empty.
    std::vector<engine::Ref<engine::SpriteRenderer>> grounds;
    // A theme's ground sprite -> its scrolling strip, applied to the grounds at the first
    // advance (the level's own ground shows until then).
    std::map<std::string, std::string> scrollingBackgrounds;
    // The main character and where it stands between fights; the match controller's hero
    // when unset.
    engine::Ref<engine::Transform> hero;
    glm::vec3 heroPost{0.0f};
    bool heroPostSet = false;

    void Awake() override;
    void Start() override;

    // The advance: Transitioning, the scroll, then CardsArrange.
    void MoveForward();
    // The same scroll without the phase change at its end (the wave flow goes on by itself).
    void SubWaveMove();
    void ShiftAllBackgrounds();
    // Without a renderer in its subtree a background counts as visible; otherwise it is gone
    // when the screen's trailing edge lies beyond the far end of what it draws.
    bool IsVisibleByCamera(const engine::Transform& background) const;
    void EvaluateDifference();

    bool moving() const { return moving_; }
    // The scenery's total travel so far.
    float travelled() const { return travelled_; }

  private:
    void Scroll(bool endInArrange);
    void OnMovementDone(bool endInArrange);
    void SetMarching(bool on);
    void ApplyScrollingBackgrounds();
    engine::Transform* Hero() const;
    bool moving_ = false;
    bool backgroundsApplied_ = false;
    float travelled_ = 0.0f;
    engine::TweenHandle scroll_;
};

}  // namespace game
