// The range marker under a fort card (a circle scaled to a world size) and a unit's sight
// trigger. The marker hides when a drag starts and shrinks away when it ends; nothing reports a
// weapon range during play, so it never shows by itself.
#pragma once

#include <functional>

#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class CircleCollider2D;
}

namespace game {

class CharacterHandler;
class DraggableItem;
class FortInstance;

class AttackRangeIndicator : public engine::Component {
  public:
    engine::Ref<FortInstance> fortInstance;
    engine::Ref<DraggableItem> draggableItem;
    engine::Ref<engine::Transform> attackRangeIndicator;  // the marker rectangle
    float rangeScaleMultiplier = 1.0f;
    float rangeScaleOffset = 0.0f;
    bool useDiameter = true;
    bool keepWorldCircleUnderNonUniformParents = true;
    float showDuration = 0.12f;
    float hideDuration = 0.1f;
    std::function<float(float)> easeCurve;  // ease-in-out from (0, 0) to (1, 1) when empty
    float disableEpsilon = 0.01f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The drag behaviour's moments; the card's drag code calls them.
    void OnDragStarted() { HideImmediate(); }
    void OnDragEnded() { Hide(); }

    void Show(float weaponRange);
    void Hide();
    void HideImmediate();
    // No weapon reports its range: (false, 0).
    bool TryGetCurrentWeaponRange(float& range) const {
        range = 0;
        return false;
    }
    // The local scale that gives the marker the world size `size`.
    glm::vec3 LocalScaleForWorldSize(float size) const;

  private:
    engine::Transform* Marker() const;
    void Animate(glm::vec3 target, float duration, bool hiding);
    engine::Routine ScaleRoutine(glm::vec3 target, float duration, bool hiding);
    float Curve(float t) const;
    engine::RoutineHandle scaleRoutine_;
};

class DetectionSensor : public engine::Component {
  public:
    engine::Ref<CharacterHandler> characterHandler;
    engine::Ref<engine::CircleCollider2D> detectionCollider;
    engine::Ref<engine::Transform> rangeVisualizer;  // may be absent

    void Init(CharacterHandler* unit);
    void SwitchCollider(bool on);
    void UpdateSightRadius(float r);
};

}  // namespace game
