// The pointer follower: a fingertip mark on the mission's canvas that follows the pointer and
// pulses on every press, so what the player's finger does is visible next to the guiding hand.
// It shows while the pointer is held and fades out just after it is let go.
#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/object.h"

namespace engine {
class Animator;
class Image;
}  // namespace engine

namespace game {

class Fingertracker : public engine::Component {
  public:
    static constexpr float kClickPunch = 0.35f;
    static constexpr float kClickSeconds = 0.25f;
    static constexpr float kFadeSeconds = 0.5f;

    std::string up, down;                    // carried
    engine::Ref<engine::Image> image;        // carried
    glm::vec2 offset{0.0f};                  // screen pixels added to the pointer position
    std::shared_ptr<engine::Animator> anim;  // trigger "Click"; may be absent
    // Pulses on a press (may be absent).
    engine::Ref<engine::Transform> pulse;
    int clicks = 0;
    // Alpha of the mark while the pointer is held.
    float heldAlpha = 0.85f;

    void Update() override;
};

}  // namespace game
