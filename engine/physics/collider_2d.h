// Base of the 2D collider components, and the records handed to contact messages.
// A collider joins the body of the nearest enabled Rigidbody2D on its object or a parent; without
// one it gets a body of its own that follows its transform. Sizes scale with the lossy scale.
#pragma once

#include <array>
#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/core/object.h"

namespace engine {

class Rigidbody2D;
class PhysicsSystem;
namespace detail {
struct ColliderNode;
struct PhysicsAccess;
}  // namespace detail

struct Bounds2D {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 center() const { return (min + max) * 0.5f; }
    glm::vec2 size() const { return max - min; }
    glm::vec2 extents() const { return (max - min) * 0.5f; }
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

class Collider2D : public Component {
  public:
    enum class Shape { Circle, Box, Edge };

    ~Collider2D() override;

    // A trigger reports OnTriggerEnter2D/Exit2D and pushes nothing.
    bool isTrigger = false;
    // Shape centre in the collider's local space (scaled with the transform).
    glm::vec2 offset{0.0f};

    Shape shape() const { return shape_; }
    // The rigidbody whose body this collider is part of; null for a collider on its own.
    Rigidbody2D* attachedRigidbody() const;
    // World-space box around the shape as placed at the last physics sync (step or query).
    Bounds2D bounds() const;
    // Whether the shape as last synced contains the point (always false for edges).
    bool OverlapPoint(glm::vec2 point) const;
    // Increases with every collider created; ties in queries and picking go by it.
    uint64_t creationOrder() const { return creationOrder_; }

    void OnEnable() final;
    void OnDisable() final;

  protected:
    explicit Collider2D(Shape shape);

  private:
    friend struct detail::PhysicsAccess;
    friend class PhysicsSystem;
    Shape shape_;
    uint64_t creationOrder_;
    uint32_t systemId_ = 0;  // the physics system that knows this collider (0: none)
    detail::ColliderNode* node_ = nullptr;
    int ignoreCount_ = 0;  // pairs switched off with IgnoreCollision
};

// Passed to OnCollisionEnter2D/Exit2D of the components on one of the two objects. "This" is
// the receiving side; `collider` is the other side's collider.
struct Collision2D {
    Collider2D* collider = nullptr;
    Collider2D* otherCollider = nullptr;
    Rigidbody2D* rigidbody = nullptr;       // attached to `collider`, may be null
    Rigidbody2D* otherRigidbody = nullptr;  // attached to `otherCollider`, may be null
    GameObject* gameObject = nullptr;       // the object of `collider`
    Transform* transform = nullptr;
    // Unit normal pointing from the other collider towards this one (where this side would be
    // pushed); zero on exit.
    glm::vec2 normal{0.0f};
    // Velocity of this side relative to the other at first contact; zero on exit.
    glm::vec2 relativeVelocity{0.0f};
    int contactCount = 0;
    std::array<glm::vec2, 2> points{};
};

}  // namespace engine
