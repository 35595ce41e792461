/*
 * Shows a range as a circle of a given world size by scaling a marker, and feeds a unit's sight
 * radius to its trigger collider. Show and Hide both go through Animate, which keeps a single
 * scale routine running; HideImmediate and OnDisable stop that routine and collapse the marker at
 * once. The marker may be the component's own transform, and then it is only scaled to zero, never
 * deactivated, since that would switch off the card with it.
 */
#include "game/combat/attack_range_indicator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/tween/ease.h"
#include "engine/ui/rect_transform.h"
#include "game/board/draggable_item.h"
#include "game/board/fort_instance.h"
#include "game/combat/character_handler.h"

namespace game {

engine::Transform* AttackRangeIndicator::Marker() const {
    engine::Transform* t = attackRangeIndicator.Get();
    // The fallback to the own transform means the result is never null.
    return t ? t : &transform();
}

float AttackRangeIndicator::Curve(float t) const {
    if (easeCurve) return easeCurve(t);
    return engine::EvaluateEase(engine::Ease::InOutSine, t);
}

void AttackRangeIndicator::Awake() {
    if (!fortInstance) fortInstance = gameObject().GetComponent<FortInstance>();
    if (!draggableItem) draggableItem = gameObject().GetComponent<DraggableItem>();
}

void AttackRangeIndicator::OnEnable() {
    // Fills only references that are still empty, so calling it on every enable does not replace
    // assigned ones.
    Awake();
    HideImmediate();
}

void AttackRangeIndicator::OnDisable() {
    StopRoutine(scaleRoutine_);
    scaleRoutine_ = {};
    if (engine::Transform* m = Marker()) {
        m->localScale = glm::vec3(0.0f);
        if (m != &transform()) m->gameObject().SetActive(false);
    }
}

void AttackRangeIndicator::HideImmediate() {
    StopRoutine(scaleRoutine_);
    scaleRoutine_ = {};
    engine::Transform* m = Marker();
    m->localScale = glm::vec3(0.0f);
    if (m != &transform()) m->gameObject().SetActive(false);
}

void AttackRangeIndicator::Hide() {
    engine::Transform* m = Marker();
    // Already inactive and collapsed: without this exit the marker would be switched on again just
    // to shrink from nothing.
    if (!m->gameObject().activeSelf() && m->localScale.x <= disableEpsilon &&
        m->localScale.y <= disableEpsilon)
        return;
    m->gameObject().SetActive(true);
    Animate(glm::vec3(0.0f, 0.0f, 1.0f), hideDuration, true);
}

glm::vec3 AttackRangeIndicator::LocalScaleForWorldSize(float size) const {
    engine::Transform* m = Marker();
    float w = 100.0f, h = 100.0f;
    if (auto* rect = m->gameObject().GetComponent<engine::RectTransform>()) {
        const glm::vec2 s = rect->size();
        // A rectangle without a usable size counts as 100 units, the same as a marker with no
        // rectangle at all.
        w = std::fabs(s.x) <= 0.0001f ? 100.0f : s.x;
        h = std::fabs(s.y) <= 0.0001f ? 100.0f : s.y;
    }
    glm::vec3 ps(1.0f);
    // Absolute values keep a mirrored parent, which has a negative scale, from turning the result
    // negative and then clamping it to zero.
    if (engine::Transform* p = m->parent()) ps = glm::abs(p->lossyScale());
    w = std::max(std::fabs(w), 0.000001f);
    h = std::max(std::fabs(h), 0.000001f);
    ps = glm::max(ps, glm::vec3(0.000001f));
    float x, y;
    if (keepWorldCircleUnderNonUniformParents) {
        // For size 6, a 100 by 100 marker and a parent scaled (2, 1), this gives 0.03 and 0.06, so
        // both axes measure 6 in the world. The other branch uses 0.03 for both, giving 6 by 3.
        x = size / (w * ps.x);
        y = size / (h * ps.y);
    } else {
        x = y = size / std::max(w * ps.x, 0.000001f);
    }
    return {std::max(x, 0.0f), std::max(y, 0.0f), 1.0f};
}

void AttackRangeIndicator::Show(float weaponRange) {
    // With the default settings a weapon range of 3 gives 1 * 2 * 3 + 0 = 6, the diameter of the
    // circle.
    const float size =
        std::max(0.0f, rangeScaleOffset +
                           rangeScaleMultiplier * (useDiameter ? 2 * weaponRange : weaponRange));
    if (size <= 0) {
        HideImmediate();
        return;
    }
    const glm::vec3 target = LocalScaleForWorldSize(size);
    if (target.x <= 0 || target.y <= 0) {
        HideImmediate();
        return;
    }
    Marker()->gameObject().SetActive(true);
    Animate(target, showDuration, false);
}

void AttackRangeIndicator::Animate(glm::vec3 target, float duration, bool hiding) {
    // Two routines at once would both write the marker's scale, so the running one is stopped
    // first.
    StopRoutine(scaleRoutine_);
    scaleRoutine_ = StartRoutine(ScaleRoutine(target, duration, hiding));
}

engine::Routine AttackRangeIndicator::ScaleRoutine(glm::vec3 target, float duration, bool hiding) {
    engine::Transform* m = Marker();
    // Starting from the present scale lets a reversed animation continue from where it was
    // interrupted, without a jump.
    const glm::vec3 start = m->localScale;
    if (duration > 0.0001f) {
        float t = 0;
        while (t < 1.0f) {
            // With a duration of 0.12 and frames of 0.03 seconds, t grows by a quarter per frame.
            // The first step is taken at once, before any wait.
            t += engine::DeltaTime() / duration;
            const float k = Curve(std::clamp(t, 0.0f, 1.0f));
            glm::vec3 s = start + (target - start) * k;
            s.z = 1.0f;
            m->localScale = s;
            if (t >= 1.0f) break;
            co_await engine::NextFrame();
        }
    }
    // Sets the exact target, so a custom curve that does not end at 1 leaves no error. It also
    // covers durations too short to animate.
    m->localScale = target;
    if (hiding && target.x <= disableEpsilon && target.y <= disableEpsilon) {
        m->localScale = glm::vec3(0.0f);
        if (m != &transform()) m->gameObject().SetActive(false);
    }
    scaleRoutine_ = {};
}

// ---- DetectionSensor

void DetectionSensor::Init(CharacterHandler* unit) {
    characterHandler = unit;
    // Without a unit or its parameters the collider keeps the radius it had.
    if (!unit || !unit->buffsAndParams) return;
    UpdateSightRadius(unit->buffsAndParams->SightRadius);
    if (engine::Transform* v = rangeVisualizer.Get()) {
        const float s = 0.6f * unit->buffsAndParams->CriticalDamage;
        v->localScale = glm::vec3(s, s, 0.0f);
    }
}

void DetectionSensor::SwitchCollider(bool on) {
    if (engine::CircleCollider2D* c = detectionCollider.Get()) c->SetEnabled(on);
}

void DetectionSensor::UpdateSightRadius(float r) {
    if (engine::CircleCollider2D* c = detectionCollider.Get()) c->radius = r;
}

}  // namespace game
