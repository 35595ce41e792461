// An axis-aligned (in local space) box collider; the size scales with the x and y lossy scale.
#pragma once

#include "engine/physics/collider_2d.h"

namespace engine {

class BoxCollider2D final : public Collider2D {
  public:
    BoxCollider2D() : Collider2D(Shape::Box) {}
    glm::vec2 size{1.0f, 1.0f};
};

}  // namespace engine
