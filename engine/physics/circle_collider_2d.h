// A circle collider; the radius scales with the larger of the x and y lossy scale.
#pragma once

#include "engine/physics/collider_2d.h"

namespace engine {

class CircleCollider2D final : public Collider2D {
  public:
    CircleCollider2D() : Collider2D(Shape::Circle) {}
    float radius = 0.5f;
};

}  // namespace engine
