/*
 * Ties a rigidbody component to the physics system: enabling registers it, disabling or
 * destruction unregisters it, and move requests only record a target and a flag.
 */
#include "engine/physics/rigidbody_2d.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/physics_access.h"

namespace engine {

void Rigidbody2D::OnEnable() {
    detail::PhysicsAccess::Register(*this);
}

void Rigidbody2D::OnDisable() {
    detail::PhysicsAccess::Unregister(*this);
}

Rigidbody2D::~Rigidbody2D() {
    detail::PhysicsAccess::Unregister(*this);
}

void Rigidbody2D::MovePosition(glm::vec2 p) {
    hasMovePosition_ = true;
    movePosition_ = p;
}

void Rigidbody2D::MoveRotation(float degrees) {
    hasMoveRotation_ = true;
    moveRotation_ = degrees;
}

glm::vec2 Rigidbody2D::position() const {
    glm::vec2 p;
    float a;
    if (detail::PhysicsAccess::BodyPose(*this, p, a)) return p;
    glm::vec3 w = transform().position();
    return {w.x, w.y};
}

float Rigidbody2D::rotation() const {
    glm::vec2 p;
    float a;
    if (detail::PhysicsAccess::BodyPose(*this, p, a)) return a;
    // Rotates the x axis and measures its angle in the xy plane: a quarter turn about z gives (0,
    // 1, 0), hence 90.
    glm::vec3 r = transform().rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    return glm::degrees(std::atan2(r.y, r.x));
}

}  // namespace engine
