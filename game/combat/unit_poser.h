// Poses a unit's part sprites (hands, body, head, armour, weapons) from its animator's current
// clip and phase, and keeps the parts in draw order: units lower on the screen in front, the
// parts of one unit from back hand to front hand. The parts are direct children of the rig and
// are laid out mirrored (the art faces right, a rig of positive horizontal scale faces left).
// Posing is drawing work: it runs when a frame is drawn (or the scene's look is read), for the
// enabled posers of the thread, never in a logic step.
#pragma once

#include <array>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/core/object.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class UnitAnimator;

class UnitPoser : public engine::Component {
  public:
    // Offsets from the rest position (in body sides) and turns in degrees about z, in the rig's
    // own space where the unit faces +x and weapons point up at 0.
    struct Pose {
        glm::vec2 body{0.0f}, head{0.0f}, front{0.0f}, back{0.0f};
        float bodyAngle = 0, frontAngle = -20, backAngle = 15;
        float alpha = 1;
    };
    enum Part { BackHand, WeaponBehind, Body, BodyArmor, Head, HeadArmor, WeaponFront, FrontHand };
    static constexpr int kPartCount = 8;
    // Rest positions in body sides (art space: facing +x, origin at the body's centre), the
    // weapon's grip below its centre, and the body centre above the unit's feet.
    static constexpr glm::vec2 kBackRest{-0.34f, -0.06f}, kFrontRest{0.34f, -0.06f},
        kHeadRest{0.0f, 0.5f};
    static constexpr float kGrip = 0.323f, kBodyHeight = 0.46f;

    engine::Ref<UnitAnimator> animator;
    float bodySide = 1.0f;  // world size of the body sprite
    std::array<engine::Ref<engine::SpriteRenderer>, kPartCount> parts;  // back to front
    int sortingLayer = 2;                                               // Units

    // The pose of the animator's current clip and phase, applied now.
    void PoseNow();
    void Apply(const Pose& pose);
    static Pose PoseFor(std::string_view clip, float phase);
    // Poses every enabled poser of this thread (the present hook).
    static void PoseAll();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    size_t slot_ = 0;  // place in the thread's list of enabled posers
};

}  // namespace game
