// A polyline collider: segments between consecutive points in local space, solid from both
// sides. A closed ring repeats its first point at the end.
#pragma once

#include <vector>

#include "engine/physics/collider_2d.h"

namespace engine {

class EdgeCollider2D final : public Collider2D {
  public:
    EdgeCollider2D() : Collider2D(Shape::Edge) {}
    // Fewer than two distinct points give no shape at all.
    std::vector<glm::vec2> points{{-0.5f, 0.0f}, {0.5f, 0.0f}};
    // Thickness around the segments; 0 keeps the small default skin.
    float edgeRadius = 0.0f;

    void SetPoints(std::vector<glm::vec2> p) { points = std::move(p); }
    int pointCount() const { return static_cast<int>(points.size()); }
};

}  // namespace engine
