// Critically damped smoothing toward a moving target (drags, followers): the spring settles as
// fast as it can without overshooting, and keeps its velocity between calls.
#pragma once

#include <limits>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

inline constexpr float kNoSpeedLimit = std::numeric_limits<float>::infinity();

// smoothTime is roughly the time to reach the target; maxSpeed caps the speed (units per second).
// A deltaTime of 0 or less leaves current and velocity as they are.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = kNoSpeedLimit);
glm::vec2 SmoothDamp(const glm::vec2& current, const glm::vec2& target, glm::vec2& velocity,
                     float smoothTime, float deltaTime, float maxSpeed = kNoSpeedLimit);
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTime, float deltaTime, float maxSpeed = kNoSpeedLimit);

}  // namespace engine
