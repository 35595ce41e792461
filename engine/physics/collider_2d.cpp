/*
 * Ties a collider's lifetime and enabled state to the physics side and forwards its geometry
 * queries there, all through PhysicsAccess.
 */
#include "engine/physics/collider_2d.h"

#include "engine/physics/physics_access.h"

namespace engine {
namespace {
// The counter is per thread, starting at 1, so numbers are unique and rising only among colliders
// created on the same thread.
uint64_t NextCreationOrder() {
    thread_local uint64_t counter = 0;
    return ++counter;
}
}  // namespace

Collider2D::Collider2D(Shape shape) : shape_(shape), creationOrder_(NextCreationOrder()) {}

Collider2D::~Collider2D() {
    detail::PhysicsAccess::Forget(*this);
}

void Collider2D::OnEnable() {
    detail::PhysicsAccess::Register(*this);
}

void Collider2D::OnDisable() {
    detail::PhysicsAccess::Unregister(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    return detail::PhysicsAccess::AttachedRigidbody(*this);
}

Bounds2D Collider2D::bounds() const {
    return detail::PhysicsAccess::Bounds(*this);
}

bool Collider2D::OverlapPoint(glm::vec2 point) const {
    return detail::PhysicsAccess::OverlapPoint(*this, point);
}

}  // namespace engine
