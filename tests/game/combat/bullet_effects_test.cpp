// Projectiles in flight: straight and arc flights, every effect, friendly passes, the shooter's
// team and life captured at launch, the ten-second end, knockback direction.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/collider_2d.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/combat/bullet_base_class.h"
#include "unit_fixture.h"

namespace game::testing {
namespace {

// Fires single projectiles at units that stand still and checks who lost health and when the shot
// ended. The fixture starts a fight, switches the units' own fighting off and places one player
// shooter at the origin. Launch takes a bullet from the pool, marks its side and hands it to
// InitThis, which sets up the flight. The tests then advance time with Seconds or Steps, and read
// the result through Lost and the bullet's own state.
class BulletEffects : public CombatFixture {
  protected:
    UnifiedCharacterHandler* shooter = nullptr;

    void SetUp() override {
        CombatFixture::SetUp();
        StartFight();
        gm->fight = false;  // everyone stands still; projectiles still fly
        UnitSetup s;
        s.combat = CombatType::Shooter;
        s.weapon = WeaponType::Bullet;
        shooter = Spawn(s, {0, 0, 0});
    }

    UnifiedCharacterHandler* Enemy(const glm::vec3& at, float health = 100) {
        UnitSetup e;
        e.team = CharacterTeam::Enemy;
        e.health = health;
        return Spawn(e, at);
    }

    // A shot from `from`'s weapon, as its launch routine would make it.
    TrajectoryBullet2D* Launch(CharacterHandler* from, engine::Transform* target, WeaponType w,
                               BulletEffectType effect, float extra, float damage = 10,
                               float knockback = 0, glm::vec3 at = {0, 1, 0}) {
        // The default start point is at height 1, where most tests also place their targets, so a
        // shot flies level. The quaternion is the identity, with w given first.
        engine::GameObject* go =
            pools->GetWeaponBullet(static_cast<int>(w), at, glm::quat(1, 0, 0, 0), nullptr, true);
        EXPECT_TRUE(go);
        auto* b = go->GetComponent<TrajectoryBullet2D>();
        // The side is read from the shooter here and stored on the bullet and its layer before
        // InitThis runs. From then on the shot does not depend on the shooter's team, which a
        // later test relies on.
        const bool player = from->characterTeam == CharacterTeam::Player;
        b->isPlayerBullet = player;
        go->layer = player ? engine::Layers::kPlayerBullet : engine::Layers::kEnemyBullet;
        b->InitThis(target, from->gunHandler.Get(), from, damage, 2, false, w, extra, knockback,
                    effect, false);
        return b;
    }
    // Measured from the unit's total, so it equals the damage taken only for a unit that started
    // at full health.
    static float Lost(const CharacterHandler* u) { return u->TotalHealth() - u->CurrentHealth(); }
};

TEST_F(BulletEffects, CurveHelpers) {
    const glm::vec2 a(0, 0), b(1, 2), c(2, 0);
    EXPECT_EQ(TrajectoryBullet2D::QuadBezier(a, b, c, 0), a);
    EXPECT_EQ(TrajectoryBullet2D::QuadBezier(a, b, c, 1), c);
    // At the middle the control point has weight one half and each end a quarter, so a control
    // height of 2 lifts the curve to 1.
    EXPECT_EQ(TrajectoryBullet2D::QuadBezier(a, b, c, 0.5f), glm::vec2(1, 1));
    EXPECT_FLOAT_EQ(TrajectoryBullet2D::CurveLength(a, glm::vec2(1, 0), c, 10), 2);
    // Three equal points are the degenerate case and must give a length of 0.
    EXPECT_FLOAT_EQ(TrajectoryBullet2D::CurveLength(a, a, a, 10), 0);
}

TEST_F(BulletEffects, StraightShotHitsTheFirstEnemyAndEnds) {
    auto* e = Enemy({6, 1, 0});
    TrajectoryBullet2D* b =
        Launch(shooter, &e->transform(), WeaponType::Bullet, BulletEffectType::None, 0);
    EXPECT_FALSE(b->useTrajectory);
    Seconds(1);
    EXPECT_FLOAT_EQ(Lost(e), 10);
    EXPECT_TRUE(b->isKilled);
    // An ended bullet is switched off, not destroyed, which is why b can still be read after the
    // hit.
    EXPECT_FALSE(b->gameObject().activeSelf());
}

TEST_F(BulletEffects, PierceWithZeroHitsOneAndWithThreeHitsThree) {
    // The extra value counts targets in total, with a minimum of one: 0 and 1 would not differ in
    // the first hit, and 3 leaves the fourth enemy of the row unhurt. The second round is played
    // 60 units higher, away from the enemies left over from the first.
    for (float extra : {0.0f, 3.0f}) {
        SCOPED_TRACE(extra);
        std::vector<UnifiedCharacterHandler*> row;
        for (int i = 0; i < 4; ++i)
            row.push_back(Enemy({3.0f + 2.5f * static_cast<float>(i), 1 + 20 * extra, 0}));
        shooter->transform().SetPosition({0, 20 * extra, 0});
        TrajectoryBullet2D* b =
            Launch(shooter, &row.back()->transform(), WeaponType::Bullet, BulletEffectType::Pierce,
                   extra, 10, 0, {0, 1 + 20 * extra, 0});
        Seconds(1.5);
        int hit = 0;
        for (auto* u : row)
            hit += Lost(u) > 0;
        EXPECT_EQ(hit, extra == 0 ? 1 : 3);
        EXPECT_FLOAT_EQ(Lost(row[0]), 10) << "each target is hit once";
        EXPECT_TRUE(b->isKilled);
    }
}

TEST_F(BulletEffects, RicochetBouncesRoundedCappedAndNeverBack) {
    struct Case {
        float extra;
        // 2.5 gives 2 bounces and 7 is capped at 3. Five enemies stand in each pack, so the bounce
        // limit ends the shot before the targets run out.
        int bounces;
    } cases[] = {{2.5f, 2}, {7.0f, 3}};
    float y = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        y += 30;
        std::vector<UnifiedCharacterHandler*> pack;
        for (int i = 0; i < 5; ++i)
            pack.push_back(Enemy({4.0f + 3.0f * static_cast<float>(i), y, 0}));
        TrajectoryBullet2D* b = Launch(shooter, &pack[0]->transform(), WeaponType::NinjaStar,
                                       BulletEffectType::Ricochet, c.extra, 10, 0, {0, y, 0});
        EXPECT_EQ(b->maxRicochets, c.bounces);
        Seconds(3);
        EXPECT_EQ(b->ricochetCount, c.bounces);
        EXPECT_TRUE(b->isKilled);
        int hit = 0;
        float dealt = 0;
        for (auto* u : pack) {
            hit += Lost(u) > 0;
            dealt += Lost(u);
        }
        EXPECT_EQ(hit, c.bounces + 1);
        float expected = 0, d = 10;
        // Each hit deals 0.6 of the one before: 10 + 6 + 3.6 = 19.6 for two bounces, and 21.76 for
        // three.
        for (int i = 0; i <= c.bounces; ++i, d *= 0.6f)
            expected += d;
        EXPECT_NEAR(dealt, expected, 1e-3f);
        // Survivors are killed so that the next round's ricochet has no live enemies from this one
        // to choose.
        for (auto* u : pack)
            u->ForceDeath(false);
    }
}

TEST_F(BulletEffects, RicochetEndsWhenOnlyHitEnemiesAreLeft) {
    auto* a = Enemy({4, 1, 0});
    auto* b2 = Enemy({7, 1, 0});
    TrajectoryBullet2D* b =
        Launch(shooter, &a->transform(), WeaponType::NinjaStar, BulletEffectType::Ricochet, 3);
    Seconds(2);
    EXPECT_TRUE(b->isKilled);
    EXPECT_FLOAT_EQ(Lost(a), 10);
    EXPECT_FLOAT_EQ(Lost(b2), 6);
    // Two enemies are hit, yet the count is 2 and not 1: the second hit also counts as a bounce,
    // although no fresh target is left and the shot ends there.
    EXPECT_EQ(b->ricochetCount, 2);
}

TEST_F(BulletEffects, BurstHitsTheTargetTwiceNeighboursOnceNeverTheShooterSide) {
    auto* target = Enemy({3, 1, 0});
    auto* near = Enemy({4, 2, 0});
    auto* far = Enemy({12, 1, 0});
    UnitSetup f;
    auto* ally = Spawn(f, {2, 1, 0});
    TrajectoryBullet2D* b =
        Launch(shooter, &target->transform(), WeaponType::Bullet, BulletEffectType::Burst, 6);
    Seconds(1);
    EXPECT_TRUE(b->isKilled);
    // The target takes 10 from the shot and another 10 from the burst around it. The neighbour,
    // about 1.4 units away, takes the burst alone. The shooter and the ally are nearer than the
    // far enemy but are on the shot's own side.
    EXPECT_FLOAT_EQ(Lost(target), 20);
    EXPECT_FLOAT_EQ(Lost(near), 10);
    EXPECT_FLOAT_EQ(Lost(far), 0);
    EXPECT_FLOAT_EQ(Lost(shooter), 0);
    EXPECT_FLOAT_EQ(Lost(ally), 0);
    // One explosion object is out of the pool after the first second; 2.1 seconds later it has
    // been returned.
    EXPECT_EQ(pools->ExplosionParticlePool->IdleCount(), PoolManager::kInitialSize - 1u);
    Seconds(2.1);
    EXPECT_EQ(pools->ExplosionParticlePool->IdleCount(), PoolManager::kInitialSize);
}

TEST_F(BulletEffects, ArcAtDistanceZeroEndsOnItsFirstFrame) {
    engine::GameObject* spot = scene->CreateObject("Spot");
    // This is exactly the default launch point, so the arc has no length. Progress worked out as
    // distance over length would divide by zero here.
    spot->transform().SetPosition({0, 1, 0});
    TrajectoryBullet2D* b =
        Launch(shooter, &spot->transform(), WeaponType::Arrow, BulletEffectType::None, 0);
    EXPECT_TRUE(b->useTrajectory);
    EXPECT_NEAR(b->outLen, 0, 1e-5f);
    Steps(1);
    EXPECT_TRUE(b->isKilled);
}

TEST_F(BulletEffects, LongArcsUseTheMaximumHeight) {
    auto* e = Enemy({30, 1, 0});
    // The height varies from launch to launch, so one shot would prove little. It is already set
    // when Launch returns, so no step is needed, and OnKill ends each shot before the next.
    for (int i = 0; i < 20; ++i) {
        TrajectoryBullet2D* b =
            Launch(shooter, &e->transform(), WeaponType::Arrow, BulletEffectType::None, 0);
        EXPECT_GE(b->arcHeight, 4.5f);
        EXPECT_LE(b->arcHeight, 5.5f);
        b->OnKill();
    }
}

TEST_F(BulletEffects, ArcFlightEndsAtItsTargetPoint) {
    engine::GameObject* spot = scene->CreateObject("Spot");
    spot->transform().SetPosition({8, 1, 0});
    TrajectoryBullet2D* b =
        Launch(shooter, &spot->transform(), WeaponType::Arrow, BulletEffectType::None, 0);
    float peak = 0;
    // The frame limit keeps a flight that never lands from hanging the test; it then fails on
    // isKilled. The peak uses the absolute offset from height 1, so a bulge to either side counts.
    for (int i = 0; i < 120 && !b->isKilled; ++i) {
        Steps(1);
        peak = std::max(peak, std::fabs(b->transform().position().y - 1));
    }
    EXPECT_TRUE(b->isKilled);
    EXPECT_GT(peak, 1.0f) << "it bulged off the straight line";
}

TEST_F(BulletEffects, BoomerangPassesOutHitsOnTheWayBackAndEndsHome) {
    auto* e = Enemy({4, 1, 0});
    engine::GameObject* spot = scene->CreateObject("Spot");
    // The turning point lies on the enemy itself, so an active collider would hit it on the way
    // out.
    spot->transform().SetPosition({4, 1, 0});
    TrajectoryBullet2D* b =
        Launch(shooter, &spot->transform(), WeaponType::Arrow, BulletEffectType::Boomerang, 0);
    EXPECT_FALSE(b->col->enabled());
    int frames = 0;
    while (!b->returning && frames < 200) {
        Steps(1);
        ++frames;
    }
    ASSERT_TRUE(b->returning);
    EXPECT_FLOAT_EQ(Lost(e), 0) << "nothing is hit on the way out";
    Seconds(2);
    EXPECT_TRUE(b->isKilled);
    EXPECT_FLOAT_EQ(Lost(e), 10);
}

TEST_F(BulletEffects, FriendsInThePathArePassedThrough) {
    // The ally stands right on the line between the launch point and the enemy.
    auto* ally = Spawn(UnitSetup{}, {3, 1, 0});
    auto* e = Enemy({7, 1, 0});
    Launch(shooter, &e->transform(), WeaponType::Bullet, BulletEffectType::None, 0);
    Seconds(1);
    EXPECT_FLOAT_EQ(Lost(ally), 0);
    EXPECT_FLOAT_EQ(Lost(e), 10);
}

TEST_F(BulletEffects, FreezeStopsTheTargetForItsSeconds) {
    auto* e = Enemy({5, 1, 0});
    Launch(shooter, &e->transform(), WeaponType::Bullet, BulletEffectType::Freeze, 1.5f);
    Seconds(0.6);
    EXPECT_TRUE(e->isFrozen);
    EXPECT_FLOAT_EQ(Lost(e), 10);
    // The extra value is the freeze time. The hit came within the first 0.6 seconds, so the 1.5
    // second freeze is over by 2.1 at the latest, and this check happens at 2.2.
    Seconds(1.6);
    EXPECT_FALSE(e->isFrozen);
}

TEST_F(BulletEffects, MolotovLightsAFireThatBurnsOnlyTheOtherSideForItsSeconds) {
    auto* e = Enemy({5, 1, 0}, 1000);
    auto* bystander = Enemy({6.5f, 1, 0}, 1000);
    auto* outside = Enemy({5, 9, 0}, 1000);
    UnitSetup fs;
    auto* friendly = Spawn(fs, {5.5f, 1.5f, 0});
    // The radius comes from the shooter's stats, while the extra value passed to Launch is the
    // burn time. Around the impact, 2.5 units take in the bystander at 1.5 and the friend at about
    // 0.7, but not the enemy 8 units up.
    shooter->buffsAndParams->BulletImpactRadius = 2.5f;
    TrajectoryBullet2D* b =
        Launch(shooter, &e->transform(), WeaponType::Bullet, BulletEffectType::Molotov, 3);
    Seconds(0.4);
    ASSERT_TRUE(b->isKilled);
    // Three seconds of fire at half the shot's damage every half second: the shot's damage once
    // a second, for everyone of the other side in the circle and nobody else.
    Seconds(4);
    // Damage arrives in ticks of 5, so the tolerance allows for one tick more or less.
    EXPECT_NEAR(Lost(e), 30, 5.01);
    EXPECT_NEAR(Lost(bystander), Lost(e), 5.01);
    EXPECT_FLOAT_EQ(Lost(outside), 0);
    EXPECT_FLOAT_EQ(Lost(friendly), 0);
    const float burnt = Lost(e);
    Seconds(2);
    EXPECT_FLOAT_EQ(Lost(e), burnt) << "the fire has burnt out";
}

TEST_F(BulletEffects, AFireGoesOutWhenTheWaveIsOver) {
    auto* e = Enemy({5, 1, 0}, 1000);
    shooter->buffsAndParams->BulletImpactRadius = 2.5f;
    Launch(shooter, &e->transform(), WeaponType::Bullet, BulletEffectType::Molotov, 3);
    Seconds(1);
    const float burnt = Lost(e);
    EXPECT_GT(burnt, 0);
    // The three-second fire is still burning when the state changes. Without that stop, the next
    // two seconds would add up to about four more ticks.
    gm->state = GameState::Powerups;
    Seconds(2);
    EXPECT_FLOAT_EQ(Lost(e), burnt);
}

TEST_F(BulletEffects, MolotovWithoutARadiusBurnsNothing) {
    auto* e = Enemy({5, 1, 0});
    shooter->buffsAndParams->BulletImpactRadius = 0;
    TrajectoryBullet2D* b =
        Launch(shooter, &e->transform(), WeaponType::Bullet, BulletEffectType::Molotov, 3);
    Seconds(4);
    EXPECT_TRUE(b->isKilled);
    // Even the enemy that was aimed at loses nothing, so a Molotov's damage comes from the fire
    // and not from the impact.
    EXPECT_FLOAT_EQ(Lost(e), 0);
}

TEST_F(BulletEffects, ArcHitsPushAlongTheFlight) {
    auto* e = Enemy({6, 1, 0});
    const glm::vec3 before = e->transform().position();
    Launch(shooter, &e->transform(), WeaponType::Arrow, BulletEffectType::None, 0, 10, 0.5f);
    Seconds(1.5);
    ASSERT_FLOAT_EQ(Lost(e), 10);
    // Units do not walk while gm->fight is off, so the shift comes from the push. The knockback
    // value of 0.5 is not the distance itself: the unit has to end up further away than that.
    EXPECT_GT(glm::distance(e->transform().position(), before), 0.5f);
}

TEST_F(BulletEffects, ShotKeepsItsSideAndForgetsAShooterThatDied) {
    UnitSetup es;
    es.team = CharacterTeam::Enemy;
    es.combat = CombatType::Shooter;
    es.weapon = WeaponType::Bullet;
    // Life steal is switched on so that the hit has something to give back to its shooter, if the
    // shot still knew it.
    es.lifeSteal = 100;
    unitPool->InitPool();
    auto* enemyShooter = dynamic_cast<UnifiedCharacterHandler*>(
        unitPool->GetTroop(Def(es), CharacterTeam::Enemy, 0));
    ASSERT_TRUE(enemyShooter);
    enemyShooter->transform().SetPosition({20, 1, 0});
    enemyShooter->healthSteal = true;
    auto* victim = Spawn(UnitSetup{}, {10, 1, 0});
    TrajectoryBullet2D* b = Launch(enemyShooter, &victim->transform(), WeaponType::Bullet,
                                   BulletEffectType::None, 0, 10, 0, {19, 1, 0});
    // The shooter dies and goes back to the pool; taken again it fights for the player.
    enemyShooter->TakeDamage(1000, nullptr, false);
    // The same object starts a new life on the other team while its shot is in the air, so a plain
    // pointer to the shooter would now lead to the wrong unit.
    enemyShooter->OnPooled();
    enemyShooter->InitializeState(Def(UnitSetup{}), 0);
    ASSERT_EQ(enemyShooter->characterTeam, CharacterTeam::Player);
    Seconds(1.5);
    EXPECT_TRUE(b->isKilled);
    EXPECT_FLOAT_EQ(Lost(victim), 10) << "still an enemy shot";
    EXPECT_FALSE(victim->currentTarget.Get() == enemyShooter)
        << "no retaliation at the reused unit";
    EXPECT_FLOAT_EQ(enemyShooter->CurrentHealth(), enemyShooter->TotalHealth());
}

TEST_F(BulletEffects, EveryShotEndsAfterTenSeconds) {
    engine::GameObject* spot = scene->CreateObject("Spot");
    spot->transform().SetPosition({0, 80, 0});
    TrajectoryBullet2D* b = Launch(shooter, &spot->transform(), WeaponType::Bullet,
                                   BulletEffectType::Pierce, 5, 10, 0, {0, 1, 0});
    // Set after Launch, because the launch gives the bullet its own speed. At 0.5 units a second
    // it covers about 5 units in ten seconds, and the target 79 units up is never reached.
    b->rb->velocity = {0.5f, 0.0f};  // crawls, touches nothing
    Seconds(9.9);
    EXPECT_FALSE(b->isKilled);
    Seconds(0.2);
    EXPECT_TRUE(b->isKilled);
    // The log text is compared too, including the weapon name, so rewording that message breaks
    // this test.
    EXPECT_TRUE(log.Contains("[BULLET] TIMEOUT (10s) - killing | type=Bullet"));
}

}  // namespace
}  // namespace game::testing
