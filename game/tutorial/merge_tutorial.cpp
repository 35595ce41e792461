/*
 * Lays a cubic Bezier arc between two points, samples it into both lines, turns the end sprites
 * along it and loops the hand over it. Initialize does all this and first stops the earlier loop,
 * so it can be called again for new ends. The running tween reads the stored control points
 * through CurvePoint.
 */
#include "game/tutorial/merge_tutorial.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/line_renderer.h"

namespace game {

// At least 1, so that dividing by it and reading points[1] stay valid for a resolution of zero or
// less.
int MergeTutorial::Segments() const {
    return std::max(1, curveResolution);
}

glm::vec3 MergeTutorial::CurvePoint(float t) const {
    const float u = 1.0f - t;
    const glm::vec3 b =
        u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
    const glm::vec3 m = (p0 + p3) * 0.5f;
    // Scales the curve about the midpoint of its ends. A factor of 1 changes nothing; any other
    // also shifts the ends, so the arc no longer starts exactly at p0.
    return m + (b - m) * overallExpand;
}

void MergeTutorial::Initialize(engine::Transform* startPos, engine::Transform* endPos) {
    if (!startPos || !endPos) return;
    Initialize(startPos->position(), endPos->position());
}

void MergeTutorial::Initialize(const glm::vec3& start, const glm::vec3& end) {
    const glm::vec3 lower(0.0f, kLowering, 0.0f);
    p0 = start - lower;
    p3 = end - lower;
    DeactivateTutorial();

    const float length = glm::distance(p0, p3);
    // Ends that coincide give a zero direction instead of a division by zero, and the arc shrinks
    // to a point.
    const glm::vec3 d = length > 0.00001f ? (p3 - p0) / length : glm::vec3(0.0f);
    // The direction turned a quarter to the left: with a positive height, an arc going right
    // bulges upwards and one going left downwards.
    const glm::vec3 n(-d.y, d.x, 0.0f);
    const float h = length * horizontalExpand * 0.3f;
    const float v = arcHeight * verticalExpand;
    p1 = p0 + d * h + n * v;
    p2 = p3 - d * h + n * v;

    const int segments = Segments();
    engine::LineRenderer* line = lineRenderer.Get();
    std::vector<glm::vec3> points(static_cast<size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i)
        points[static_cast<size_t>(i)] =
            CurvePoint(static_cast<float>(i) / static_cast<float>(segments));
    for (engine::LineRenderer* l : {line, outlineRenderer.Get()})
        if (l) {
            l->useWorldSpace = true;
            l->points = points;
        }
    PlaceArrow(startArrow.Get(), points.front(), points[1]);
    PlaceArrow(endArrow.Get(), points.back(), points[static_cast<size_t>(segments) - 1]);

    engine::Transform* h2 = hand.Get();
    if (!h2) return;
    h2->SetPosition(points[static_cast<size_t>(segments / 2)]);
    // The tween loops without end, so it checks this reference in case the guide is gone.
    engine::Ref<MergeTutorial> self(this);
    handTween = engine::Tweens()
                    .Virtual(0.0f, 1.0f, kHandLoopSeconds,
                             [self](float t) {
                                 if (!self) return;
                                 if (engine::Transform* ht = self->hand.Get())
                                     ht->SetPosition(self->CurvePoint(t));
                             })
                    .SetEase(engine::Ease::Linear)
                    .SetLoops(-1, engine::LoopType::Yoyo)
                    .SetTarget(this);
}

void MergeTutorial::DeactivateTutorial() {
    if (handTween) handTween.Kill();
    handTween = {};
}

void MergeTutorial::PlaceArrow(engine::Transform* arrow, const glm::vec3& at,
                               const glm::vec3& toward) {
    if (!arrow) return;
    arrow->SetPosition(at);
    const glm::vec3 dir = toward - at;
    // Its local up axis points at the neighbouring point of the curve.
    const float degrees = glm::degrees(std::atan2(dir.y, dir.x)) - 90.0f;
    // A neighbour straight above gives 90 - 90 = 0 degrees, one to the right -90.
    arrow->SetRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f)));
}

}  // namespace game
