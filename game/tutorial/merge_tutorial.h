// The merge guide: a curved arrow drawn on the field from one point to another, with a hand
// sliding back and forth along it.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/tween/tween_system.h"

namespace engine {
class LineRenderer;
}

namespace game {

class MergeTutorial : public engine::Component {
  public:
    static constexpr float kHandLoopSeconds = 1.0f;
    // Both ends are lowered this much (world units), onto the card's foot.
    static constexpr float kLowering = 0.5f;

    engine::Ref<engine::LineRenderer> lineRenderer;
    // Drawn under the arc with the same points (a darker, wider line); may be absent.
    engine::Ref<engine::LineRenderer> outlineRenderer;
    engine::Ref<engine::Transform> startArrow, endArrow;
    engine::Ref<engine::Transform> hand;  // may be absent
    int curveResolution = 30;
    float arcHeight = 1.0f;
    float horizontalExpand = 1.0f;
    float verticalExpand = 1.0f;
    float overallExpand = 1.0f;
    glm::vec3 p0{0.0f}, p1{0.0f}, p2{0.0f}, p3{0.0f};
    engine::TweenHandle handTween;

    void Initialize(engine::Transform* startPos, engine::Transform* endPos);
    void Initialize(const glm::vec3& start, const glm::vec3& end);
    // Stops and forgets the hand animation; the arc stays drawn.
    void DeactivateTutorial();

    // The number of segments: curveResolution, at least 1 (0 would divide by zero).
    int Segments() const;
    // The drawn point of the curve at t in [0, 1]: m + (B(t) - m) * overallExpand.
    glm::vec3 CurvePoint(float t) const;
    bool HandAnimating() const { return handTween.IsActive(); }

  private:
    void PlaceArrow(engine::Transform* arrow, const glm::vec3& at, const glm::vec3& toward);
};

}  // namespace game
