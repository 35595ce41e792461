// A 2D rigid body. Its object's transform and the body stay in step: game code may move the
// transform (the body is teleported before the next step), otherwise the body's motion is
// written back to the transform after each step (x, y and the rotation about z).
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/object.h"

namespace engine {

class PhysicsSystem;
namespace detail {
struct BodyNode;
struct PhysicsAccess;
}  // namespace detail

class Rigidbody2D final : public Component {
  public:
    enum class BodyType { Dynamic, Kinematic, Static };

    // Read before every step; a change takes effect at the next physics sync.
    BodyType bodyType = BodyType::Dynamic;
    // World units per second; written back after each step for dynamic bodies. Box2D caps
    // travel at 2 units per step (120 units per second at 60 Hz).
    glm::vec2 velocity{0.0f};
    // Degrees per second about z.
    float angularVelocity = 0.0f;
    // Mass of a dynamic body. Collisions do not spin bodies (no rotational inertia).
    float mass = 1.0f;
    // Kept so authored values load; the world has no gravity, so it changes nothing.
    float gravityScale = 1.0f;
    // false takes the body out of the simulation (no contacts, no motion) without disabling it.
    bool simulated = true;

    // Moves to the point during the next step (sweeping through contacts on the way), as if
    // the velocity for that one step had been chosen to get there. A dynamic body asked to go
    // farther than Box2D's per-step limit (2 units) is placed there instead.
    void MovePosition(glm::vec2 position);
    // Degrees about z, reached during the next step.
    void MoveRotation(float degrees);
    // Position and rotation (degrees) of the body as of the last step, or of the transform
    // before the body exists.
    glm::vec2 position() const;
    float rotation() const;
    void Stop() {
        velocity = {0.0f, 0.0f};
        angularVelocity = 0.0f;
    }

    void OnEnable() override;
    void OnDisable() override;
    ~Rigidbody2D() override;

  private:
    friend struct detail::PhysicsAccess;
    friend class PhysicsSystem;
    uint32_t systemId_ = 0;
    detail::BodyNode* node_ = nullptr;
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    glm::vec2 movePosition_{0.0f};
    float moveRotation_ = 0.0f;
};

}  // namespace engine
