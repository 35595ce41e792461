// Internal bridge between the physics components and the system that owns their Box2D state.
// Not for game code.
#pragma once

#include <glm/vec2.hpp>

#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine::detail {

struct PhysicsAccess {
    static void Register(Collider2D& c);
    static void Unregister(Collider2D& c);
    static void Forget(Collider2D& c);  // destruction: also drops its ignored pairs
    static void Register(Rigidbody2D& rb);
    static void Unregister(Rigidbody2D& rb);
    static Rigidbody2D* AttachedRigidbody(const Collider2D& c);
    static Bounds2D Bounds(const Collider2D& c);
    static bool OverlapPoint(const Collider2D& c, glm::vec2 p);
    // False when the rigidbody has no body yet.
    static void IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore);
    static bool BodyPose(const Rigidbody2D& rb, glm::vec2& position, float& degrees);
};

}  // namespace engine::detail
