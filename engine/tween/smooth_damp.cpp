/*
 * Moves a value toward a target as a critically damped spring would, one time step per call. The
 * caller owns the velocity and must pass the same variable each time, since it is the only state
 * carried over. The scalar version has its own body, while the 2D and 3D ones share a template
 * that limits speed and detects overshoot along the whole vector.
 */
#include "engine/tween/smooth_damp.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {
namespace {

// Keeps omega = 2 / smoothTime finite when a caller passes zero or a negative time.
constexpr float kMinSmoothTime = 0.0001f;

// The exact decay exp(-omega * dt) of a critically damped spring, by its cheap polynomial fit.
float Decay(float omega, float dt) {
    const float x = omega * dt;
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

template <typename V>
V SmoothDampVec(const V& current, const V& target, V& velocity, float smoothTime, float dt,
                float maxSpeed) {
    // Written as a negated test so that a NaN step is turned away too.
    if (!(dt > 0.0f)) return current;
    smoothTime = std::max(kMinSmoothTime, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float decay = Decay(omega, dt);
    V change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    if (std::isfinite(maxChange)) {
        const float len2 = glm::dot(change, change);
        // Scales the whole vector, so the speed limit keeps the direction; clamping each axis
        // would bend the path.
        if (len2 > maxChange * maxChange) change *= maxChange / std::sqrt(len2);
    }
    // With the speed limit active the spring aims at this nearer goal instead of the real target.
    const V goal = current - change;
    const V temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    V out = goal + (change + temp) * decay;
    // Never pass the real target: land on it and stop.
    if (glm::dot(target - current, out - target) > 0.0f) {
        out = target;
        velocity = V(0.0f);
    }
    return out;
}

}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(kMinSmoothTime, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float decay = Decay(omega, deltaTime);
    const float maxChange = maxSpeed * smoothTime;
    const float change = std::clamp(current - target, -maxChange, maxChange);
    const float goal = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float out = goal + (change + temp) * decay;
    // One test serves both directions. Going from 0 to 10, an out of 10.2 makes both sides true;
    // going from 10 to 0, an out of -0.1 makes both false. Either way the value lands on the
    // target and stops.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = 0.0f;
    }
    return out;
}

glm::vec2 SmoothDamp(const glm::vec2& current, const glm::vec2& target, glm::vec2& velocity,
                     float smoothTime, float deltaTime, float maxSpeed) {
    return SmoothDampVec(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTime, float deltaTime, float maxSpeed) {
    return SmoothDampVec(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

}  // namespace engine
