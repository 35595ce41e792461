// A unit's state machine and status effects: range, attack timing, standing while the match is
// not fighting, freeze and stun, knockback chains, poison, death into the pool.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/physics/collider_2d.h"
#include "unit_fixture.h"

namespace game::testing {
namespace {

// Steps single units through exact numbers of frames and compares state, target, timers, position
// and health with worked values. SetUp starts the fight first, so a unit spawned by a test can act
// on its first frame. Castles serve as targets that stay put, and Taken reads the damage done to
// them. The frame counts are part of what is tested: changing one can move a check to the other
// side of an attack, a repeat window or the end of an effect.
class UnitBehaviour : public CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        StartFight();
    }
    float Taken(const CastleHandler* c) const { return c->totalHealth - c->currentHealth; }
};

// How big a troop is drawn must not move where it is hit or where its shots leave: the
// balance was measured with the hit geometry, and a taller drawing would push every shot
// toward one side of the field.
TEST_F(UnitBehaviour, TheDrawnSizeLeavesTheHitGeometryAlone) {
    // Two builds that differ only in bodySide, 2.2 against 8, so a difference in either result can
    // only come from the drawn size.
    glm::vec2 offset[2];
    glm::vec3 muzzle[2];
    const float sides[2] = {2.2f, 8.0f};
    for (int i = 0; i < 2; ++i) {
        UnitTemplateOptions o;
        o.bodySide = sides[i];
        engine::GameObject* go = UnitTemplate(o)(nullptr);
        auto* unit = go->GetComponent<UnifiedCharacterHandler>();
        ASSERT_NE(unit, nullptr);
        ASSERT_TRUE(unit->characterCollider && unit->gunHandler);
        offset[i] = unit->characterCollider->offset;
        ASSERT_TRUE(unit->gunHandler->bulletSpawnPos);
        muzzle[i] = unit->gunHandler->bulletSpawnPos->localPosition;
    }
    // Exact comparison is intended: a value that does not depend on bodySide comes out identical
    // in both builds.
    EXPECT_EQ(offset[0], offset[1]);
    EXPECT_EQ(muzzle[0], muzzle[1]);
}

// The castle at (3, 4) is exactly 5 away, equal to the range, so the limit is inclusive. The first
// blow also lands without waiting out an interval.
TEST_F(UnitBehaviour, TargetExactlyAtDetectionRadiusIsAttackedOnTheFirstFrame) {
    auto* near = Castle(CharacterTeam::Enemy, {3, 4, 0});
    UnitSetup s;
    s.range = 5;
    s.attack = 7;
    auto* u = Spawn(s, {0, 0, 0});
    Steps(1);
    EXPECT_EQ(u->currentState, CharacterState::Attack);
    EXPECT_EQ(u->currentTarget.Get(), near);
    EXPECT_FLOAT_EQ(Taken(near), 7);
}

// The square root of 9 + 16.0801 is about 5.008, just past the range of 5, so the unit must walk
// and deal nothing yet.
TEST_F(UnitBehaviour, TargetJustBeyondRangeIsWalkedTo) {
    auto* far = Castle(CharacterTeam::Enemy, {3, 4.01f, 0});
    UnitSetup s;
    s.range = 5;
    auto* u = Spawn(s, {0, 0, 0});
    Steps(1);
    EXPECT_EQ(u->currentState, CharacterState::Move);
    EXPECT_FLOAT_EQ(Taken(far), 0);
    const float before = glm::distance(u->transform().position(), far->transform().position());
    Steps(20);
    EXPECT_LT(glm::distance(u->transform().position(), far->transform().position()), before);
}

// Half a second is about 30 frames. The first blow comes on frame 1, frame 29 must still show one,
// and frame 32 must show two, which leaves a little slack for rounding of the timer.
TEST_F(UnitBehaviour, AttacksEveryIntervalAfterTheFirst) {
    auto* c = Castle(CharacterTeam::Enemy, {1, 0, 0});
    UnitSetup s;
    s.interval = 0.5f;
    s.attack = 1;
    Spawn(s, {0, 0, 0});
    Steps(1);
    EXPECT_FLOAT_EQ(Taken(c), 1);
    Steps(28);
    EXPECT_FLOAT_EQ(Taken(c), 1);
    Steps(3);
    EXPECT_FLOAT_EQ(Taken(c), 2);
}

// Zero means one blow per frame, neither a division by zero nor a burst: ten frames give ten
// damage.
TEST_F(UnitBehaviour, ZeroIntervalAttacksEveryFrame) {
    auto* c = Castle(CharacterTeam::Enemy, {1, 0, 0});
    UnitSetup s;
    s.interval = 0;
    s.attack = 1;
    Spawn(s, {0, 0, 0});
    Steps(10);
    EXPECT_FLOAT_EQ(Taken(c), 10);
}

// The castle is 10 away and the default range is 2, so the unit is still walking when the fight is
// switched off.
TEST_F(UnitBehaviour, NotFightingUnitsStandWithoutTimersAdvancing) {
    auto* c = Castle(CharacterTeam::Enemy, {10, 0, 0});
    auto* u = Spawn(UnitSetup{}, {0, 0, 0});
    Steps(10);
    ASSERT_EQ(u->currentState, CharacterState::Move);
    gm->fight = false;
    // Lets the unit come to rest before its position and timer are sampled. At walk speed 3,
    // thirty more frames of walking would cover about 1.5, far beyond the tolerance below.
    Steps(2);
    const glm::vec3 at = u->transform().position();
    const float timer = u->attackTimer;
    Steps(30);
    EXPECT_NEAR(glm::distance(u->transform().position(), at), 0.0f, 0.05f);
    EXPECT_FALSE(u->animator->animator.GetBool("Walk"));
    EXPECT_FLOAT_EQ(u->attackTimer, timer);
    EXPECT_FLOAT_EQ(Taken(c), 0);
}

// The two effects end separately: at 1.5 s the stun is over but the freeze still holds the unit.
// With a zero interval, a single free frame beside the castle would show up as damage.
TEST_F(UnitBehaviour, FreezeAndStunBothHoldTheUnit) {
    auto* c = Castle(CharacterTeam::Enemy, {1, 0, 0});
    UnitSetup s;
    s.interval = 0;
    s.attack = 1;
    auto* u = Spawn(s, {0, 0, 0});
    // A speed other than 1 shows that thawing restores the earlier value and not a fixed default.
    u->animator->SetSpeed(1.5f);
    u->FreezeForSeconds(2);
    u->StunForSeconds(1);
    EXPECT_TRUE(u->iceSprite->activeSelf());
    EXPECT_FLOAT_EQ(u->animator->speed(), 0);
    Seconds(1.5);
    EXPECT_FALSE(u->isStunned);
    EXPECT_TRUE(u->isFrozen);
    EXPECT_FLOAT_EQ(Taken(c), 0);
    EXPECT_FLOAT_EQ(u->animator->speed(), 0);
    u->FreezeForSeconds(10);  // ignored while frozen
    Seconds(0.6);
    // 2.1 s have passed in all. Had the second call extended or restarted the freeze, the unit
    // would still be held.
    EXPECT_FALSE(u->isFrozen);
    EXPECT_FALSE(u->iceSprite->activeSelf());
    EXPECT_FLOAT_EQ(u->animator->speed(), 1.5f);
    Steps(2);
    EXPECT_GT(Taken(c), 0);
}

// Pushes repeated after 10 frames shrink by 0.65 each time: 1.8225, then about 1.185, then about
// 0.770. Waiting 20 more frames puts 30 between pushes, which is past the window, so the full
// distance returns.
TEST_F(UnitBehaviour, KnockbackChainsWithinTheRepeatWindow) {
    auto* u = Spawn(UnitSetup{}, {0, 0, 0});
    Steps(1);
    auto pushed = [&] {
        const float x0 = u->transform().position().x;
        u->ApplyKnockback({2, 0}, 1.0f);  // the direction is normalised
        Steps(10);                        // the move takes 0.15 s
        return u->transform().position().x - x0;
    };
    EXPECT_NEAR(pushed(), 1.8225f, 1e-4f);
    EXPECT_FALSE(u->isKnockedBack);
    EXPECT_NEAR(pushed(), 1.8225f * 0.65f, 1e-4f);  // 10 frames after the previous one
    EXPECT_NEAR(pushed(), 1.8225f * 0.65f * 0.65f, 1e-4f);
    Steps(20);
    EXPECT_NEAR(pushed(), 1.8225f, 1e-4f);  // a new chain
    // The agent has to be active again after the pushes, or the unit could no longer walk.
    EXPECT_TRUE(u->agent->isActiveAndEnabled());
}

// Force 2 moves this unit 2.0, while force 1 moves a unit of scale 1 by 1.8225. Both fit force
// times (1.35 / scale) squared.
TEST_F(UnitBehaviour, LargerUnitsArePushedLess) {
    UnitSetup s;
    s.scale = 1.35f;
    auto* u = Spawn(s, {0, 0, 0});
    Steps(1);
    ASSERT_FLOAT_EQ(u->transform().localScale.x, 1.35f);
    u->ApplyKnockback({0, -1}, 2.0f);
    Steps(10);
    EXPECT_NEAR(u->transform().position().y, -2.0f, 1e-4f);
}

TEST_F(UnitBehaviour, PoisonDrainsAndSlowsForItsDuration) {
    auto* u = Spawn(UnitSetup{}, {0, 0, 0});
    Steps(1);
    u->Poison(0.3f, 10, 1);
    EXPECT_TRUE(u->isPoisoned);
    EXPECT_FLOAT_EQ(u->buffsAndParams->WalkSpeed, 3 * 0.7f);
    u->Poison(0.9f, 100, 1);  // ignored while poisoned
    Seconds(1.2);
    EXPECT_FALSE(u->isPoisoned);
    EXPECT_FLOAT_EQ(u->buffsAndParams->WalkSpeed, 3);
    // Ten health a second for one second leaves 90. The tolerance covers about one frame of
    // draining, 10 / 60 or 0.17.
    EXPECT_NEAR(u->CurrentHealth(), 90, 0.2f);
}

// The amount is per second: 600 empties 100 health in about 0.17 s. Spread over the five seconds,
// it would have taken only 60 by the time of the check.
TEST_F(UnitBehaviour, LethalPoisonKillsWithoutRunningOn) {
    auto* u = Spawn(UnitSetup{}, {0, 0, 0});
    Steps(1);
    u->Poison(0.5f, 600, 5);
    Seconds(0.5);
    EXPECT_FALSE(u->isAlive());
    EXPECT_FLOAT_EQ(u->buffsAndParams->WalkSpeed, 1.5f);  // the slow is not undone by death
}

TEST_F(UnitBehaviour, DeadUnitGoesBackToItsPoolFiveSecondsLater) {
    unitPool->InitPool();
    PooledUnit* taken = unitPool->GetTroop(Def(UnitSetup{}), CharacterTeam::Player, 0);
    auto* u = dynamic_cast<UnifiedCharacterHandler*>(taken);
    ASSERT_TRUE(u);
    ASSERT_TRUE(u->isAlive());
    // Counted after the unit was taken, so its return must raise the number by exactly one. This
    // Player unit goes back to enemyPool.
    const size_t idle = unitPool->enemyPool->IdleCount();
    u->TakeDamage(500, nullptr, false);
    Seconds(4.9);
    EXPECT_TRUE(u->gameObject().activeSelf());
    EXPECT_EQ(unitPool->enemyPool->IdleCount(), idle);
    Seconds(0.2);
    EXPECT_FALSE(u->gameObject().activeSelf());
    EXPECT_EQ(unitPool->enemyPool->IdleCount(), idle + 1);
    // Taken again, it starts a new life from its definition.
    auto* again = dynamic_cast<UnifiedCharacterHandler*>(
        unitPool->GetTroop(Def(UnitSetup{}), CharacterTeam::Player, 0));
    // Whether it is the same object does not matter; health must be the definition's 100, with
    // nothing left from the 500 damage.
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isAlive());
    EXPECT_FLOAT_EQ(again->CurrentHealth(), 100);
}

TEST_F(UnitBehaviour, UnitsFaceTheirWalkingDirection) {
    Castle(CharacterTeam::Enemy, {20, 0, 0});
    auto* u = Spawn(UnitSetup{}, {0, 0, 0});
    Steps(20);
    // The art faces left at positive scale, so walking right mirrors it with a negative x.
    EXPECT_LT(u->VisualTransform->localScale.x, 0) << "walking right";
    EXPECT_FLOAT_EQ(u->ForceFlip(-1), 1.0f);
    // Zero gives no direction, so the facing set by the previous call stays.
    EXPECT_FLOAT_EQ(u->ForceFlip(0), 1.0f);
}

}  // namespace
}  // namespace game::testing
