// A unit's rig is posed only for drawn frames (the present hook), never in a logic step, and only
// while the unit is enabled.
#include <gtest/gtest.h>

#include "engine/core/present_hooks.h"
#include "engine/render/sprite_renderer.h"
#include "game/combat/unit_poser.h"
#include "unit_fixture.h"

namespace game::testing {
namespace {

class UnitPoserTest : public CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        StartFight();
    }
};

TEST_F(UnitPoserTest, RigsArePosedForDrawnFramesOnly) {
    UnifiedCharacterHandler* u = Spawn(UnitSetup{}, {0, -6, 0});
    UnitSetup enemy;
    enemy.team = CharacterTeam::Enemy;
    Spawn(enemy, {0, 6, 0});
    auto* poser = u->gameObject().GetComponent<UnitPoser>();
    ASSERT_NE(poser, nullptr);
    engine::Transform& hand = poser->parts[UnitPoser::FrontHand].Get()->transform();
    const glm::vec3 sentinel(99.0f, 99.0f, 0.0f);
    hand.localPosition = sentinel;
    Steps(20);  // walking: every step would have posed the hand
    EXPECT_EQ(hand.localPosition, sentinel);

    engine::RunPresentHooks();
    const UnitAnimator* anim = poser->animator.Get();
    ASSERT_NE(anim, nullptr);
    const UnitPoser::Pose p =
        UnitPoser::PoseFor(anim->animator.CurrentClip(), anim->animator.CurrentStatePhase());
    const float k = poser->bodySide;
    EXPECT_FLOAT_EQ(hand.localPosition.x, -(UnitPoser::kFrontRest.x + p.front.x) * k);
    EXPECT_FLOAT_EQ(hand.localPosition.y,
                    (UnitPoser::kFrontRest.y + p.front.y + UnitPoser::kBodyHeight) * k);

    u->gameObject().SetActive(false);
    hand.localPosition = sentinel;
    engine::RunPresentHooks();
    EXPECT_EQ(hand.localPosition, sentinel);  // a pooled or hidden unit is left alone
    u->gameObject().SetActive(true);
    engine::RunPresentHooks();
    EXPECT_NE(hand.localPosition, sentinel);
}

}  // namespace
}  // namespace game::testing
