// The shooter's weapon: target choice by attack type, critical hits and their damage, launch
// spacing, projectile speeds, what enemy shots carry, and when the firing point may fire.
#include <gtest/gtest.h>

#include <set>

#include "engine/physics/layers.h"
#include "game/combat/bullet_base_class.h"
#include "game/content/weapon_data.h"
#include "unit_fixture.h"

namespace game::testing {
namespace {

// Fires shots through a unit's gunHandler and judges them by the drop in the bullet pool's idle
// count or by the bullet that lastBullet returns. A test places castles as targets, spawns a
// shooter, usually steps the game once, and then calls FirePlayer directly. The last test instead
// lets the unit attack by itself, to check the timing of its animation. The fixture starts the
// fight beforehand because FirePlayer does nothing outside one.
class WeaponGuns : public CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        StartFight();
    }
    UnifiedCharacterHandler* Shooter(CharacterTeam team, WeaponType w, const glm::vec3& at,
                                     float critChance = 0) {
        UnitSetup s;
        s.team = team;
        s.combat = CombatType::Shooter;
        s.weapon = w;
        s.range = 0.01f;  // never attacks on its own
        s.walk = 0;
        // Normal and critical damage are far apart, 12 and 40, so a bullet's damage shows which
        // one was used.
        s.attack = 12;
        s.critDamage = 40;
        s.critChance = critChance;
        return Spawn(s, at);
    }
    // A bullet taken from the pool lowers this by one and a returned one raises it, so tests
    // compare it soon after firing.
    size_t IdleBullets() const { return pools->BulletPool->IdleCount(); }
};

TEST_F(WeaponGuns, TwoShotsInOneFrameLeaveFiftyMillisecondsApart) {
    Castle(CharacterTeam::Enemy, {15, 0, 0});
    auto* s = Shooter(CharacterTeam::Player, WeaponType::Bullet, {0, 0, 0});
    Steps(1);
    const size_t idle = IdleBullets();
    s->gunHandler->FirePlayer();
    s->gunHandler->FirePlayer();
    // The first shot leaves at once and the second waits. Two steps are still within the fifty
    // milliseconds; four steps are past them.
    EXPECT_EQ(IdleBullets(), idle - 1);
    Steps(2);
    EXPECT_EQ(IdleBullets(), idle - 1);
    Steps(2);
    EXPECT_EQ(IdleBullets(), idle - 2);
    // The second shot has pushed the next allowed time onwards in its turn, so it is not yet in
    // the past.
    EXPECT_GE(s->gunHandler->_nextAllowedBulletTime, rt.time.time());
}

TEST_F(WeaponGuns, PooledProjectilesFlyAtSeventeenToTwentyFour) {
    std::set<int> speeds;
    // With 400 draws over eight speeds, missing one by chance is practically impossible if the
    // draws are even.
    for (int i = 0; i < 400; ++i) {
        engine::GameObject* go = pools->GetWeaponBullet(static_cast<int>(WeaponType::Arrow));
        ASSERT_TRUE(go);
        speeds.insert(static_cast<int>(go->GetComponent<TrajectoryBullet2D>()->bulletSpeed));
        // Handing each projectile back keeps the loop from draining the pool.
        pools->ReturnWeaponBullet(0, go);
    }
    EXPECT_EQ(speeds, (std::set<int>{17, 18, 19, 20, 21, 22, 23, 24}));
    // An index that is no weapon type gives null.
    EXPECT_EQ(pools->GetWeaponBullet(99), nullptr);
}

TEST_F(WeaponGuns, TargetChoiceByAttackType) {
    auto* s = Shooter(CharacterTeam::Player, WeaponType::Arrow, {0, 0, 0});
    auto* a = Castle(CharacterTeam::Enemy, {10, 0, 0}, 500);
    auto* b = Castle(CharacterTeam::Enemy, {5, 0, 0}, 500);
    // The dead castle is both nearest and richest in health, so it would win either choice below
    // if dead units were not skipped.
    auto* dead = Castle(CharacterTeam::Enemy, {1, 0, 0}, 900);
    Steps(1);
    dead->CharacterDied(true);
    GunsHandler& gun = *s->gunHandler;
    EXPECT_EQ(gun.SelectTarget(AttackType::Closest), b);
    EXPECT_EQ(gun.SelectTarget(AttackType::MostHP), a) << "a tie goes to the earlier entry";
    b->currentHealth = 600;
    EXPECT_EQ(gun.SelectTarget(AttackType::MostHP), b);
    std::vector<Combatant*> list{nullptr, dead, a};
    // With null and dead entries passed over, one candidate remains, so even a random choice has a
    // fixed answer.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(gun.SelectTarget(AttackType::Random, &list), a);
    std::vector<Combatant*> none{nullptr, dead};
    // Living castles a and b stand in the scene, but a given list is final: no living entry means
    // no target.
    EXPECT_EQ(gun.SelectTarget(AttackType::Random, &none), nullptr);
    std::vector<Combatant*> empty;
    EXPECT_EQ(gun.SelectTarget(AttackType::Closest, &empty), nullptr);
}

TEST_F(WeaponGuns, EnemyCriticalIsMarkedButNotStronger) {
    Castle(CharacterTeam::Player, {-8, 0, 0});
    auto* s = Shooter(CharacterTeam::Enemy, WeaponType::IceBall, {0, 0, 0}, 100);
    Steps(1);
    s->gunHandler->FirePlayer();
    BulletBaseClass* b = s->gunHandler->lastBullet();
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->critical);
    // The unit's critical damage is 40, yet the marked bullet carries the normal 12.
    EXPECT_FLOAT_EQ(b->DamageAssigned, 12);
    EXPECT_FALSE(b->isPlayerBullet);
    // Enemy shots carry no effect, whatever their weapon's.
    EXPECT_EQ(b->effectType, BulletEffectType::None);
    EXPECT_FLOAT_EQ(b->ExtraStat, 0);
    EXPECT_FLOAT_EQ(b->Knockback, 0);
    EXPECT_EQ(b->gameObject().layer, engine::Layers::kEnemyBullet);
}

TEST_F(WeaponGuns, PlayerCriticalUsesCriticalDamageAndTheWeaponsEffect) {
    Castle(CharacterTeam::Enemy, {8, 0, 0});
    auto* s = Shooter(CharacterTeam::Player, WeaponType::IceBall, {0, 0, 0});
    Steps(1);
    // The shooter was spawned with a critical chance of 0, so the hit must come from this upgrade
    // parameter; an enemy's comes from its own setup.
    params->GetParameterByType(UpgradeType::CritChance)->currentValue = 100;
    s->gunHandler->FirePlayer();
    BulletBaseClass* b = s->gunHandler->lastBullet();
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->critical);
    EXPECT_FLOAT_EQ(b->DamageAssigned, 40);
    const WeaponData* ice = content->weapons->GetWeaponData(WeaponType::IceBall);
    EXPECT_EQ(b->effectType, ice->effectType);
    EXPECT_FLOAT_EQ(b->ExtraStat, ice->ExtraStat);
    // Without this, two zeros would satisfy the comparison above.
    EXPECT_GT(b->ExtraStat, 0);
    EXPECT_EQ(b->gameObject().layer, engine::Layers::kPlayerBullet);
    params->GetParameterByType(UpgradeType::CritChance)->currentValue = 0.5f;
    // Were 0.5 read as one in two, fifty misses in a row would be practically impossible.
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE(s->gunHandler->IsCriticalHitBullet());
}

TEST_F(WeaponGuns, FiringPointFiresOnlyForALiveFreeFightingShooter) {
    Castle(CharacterTeam::Enemy, {8, 0, 0});
    auto* s = Shooter(CharacterTeam::Player, WeaponType::Bullet, {0, 0, 0});
    Steps(1);
    const size_t idle = IdleBullets();
    gm->fight = false;
    s->gunHandler->FirePlayer();
    gm->fight = true;
    s->isStunned = true;
    s->gunHandler->FirePlayer();
    s->isStunned = false;
    s->FreezeForSeconds(1);
    s->gunHandler->FirePlayer();
    // Outlasts the one-second freeze and gives a merely delayed shot time to leave, so the
    // unchanged count shows that the three calls were refused.
    Seconds(1.1);
    EXPECT_EQ(IdleBullets(), idle);
    s->gunHandler->FirePlayer();
    EXPECT_EQ(IdleBullets(), idle - 1);
    // Lets the spacing between shots run out, so it cannot be the reason for the last refusal.
    Steps(5);
    s->TakeDamage(1000, nullptr, false);
    s->gunHandler->FirePlayer();
    EXPECT_EQ(IdleBullets(), idle - 1);
}

TEST_F(WeaponGuns, AttackAnimationReachesItsFiringPointBeforeTheShot) {
    auto* target = Castle(CharacterTeam::Enemy, {6, 0, 0});
    UnitSetup setup;
    setup.combat = CombatType::Shooter;
    setup.weapon = WeaponType::Arrow;
    setup.range = 8;
    // Five seconds between attacks keeps a second shot out of the 2.3 seconds watched below.
    setup.interval = 5;
    auto* s = Spawn(setup, {0, 0, 0});
    const size_t idle = IdleBullets();
    Steps(1);
    EXPECT_EQ(s->currentState, CharacterState::Attack);
    EXPECT_TRUE(s->animator->animator.IsInState("Arrow"));
    EXPECT_EQ(IdleBullets(), idle);
    // The firing point lies at 0.25 s, so 0.3 s is just past it.
    Seconds(0.3);
    EXPECT_EQ(IdleBullets(), idle - 1) << "the Arrow state fires halfway through its 0.5 s";
    Seconds(2);
    EXPECT_LT(target->currentHealth, target->totalHealth);
}

}  // namespace
}  // namespace game::testing
