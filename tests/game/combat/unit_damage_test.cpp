// The damage pipeline of a unit: friendly hits, retaliation, miss, reduction and armour, health,
// life steal, and what a hit on a dead unit does.
#include <gtest/gtest.h>

#include "unit_fixture.h"

namespace game::testing {
namespace {

// Applies hits straight to units and checks what each one does to health, armour, target, canvas
// and registry. Most tests step no frames, so the results come from the calls themselves. A hit
// names its source through AsAttacker, or passes null when it has none. Unless a test sets
// otherwise, units belong to the Player side, with 100 health and no armour.
class UnitDamage : public CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        StartFight();
    }
};

// One row is the armour and percentage reduction before a hit, then the armour left and health
// lost after it.
struct ArmourCase {
    int armour;
    float reduction;
    float hit;
    int armourAfter;
    float healthLost;
};

// The reduction comes first: a hit of 10 at 50 percent becomes 5, armour 2 absorbs 2 of it, and 3
// reach health. Armour is whole, and the fractional rows fit the hit being rounded half to even:
// 2.5 costs 2 and 3.5 costs 4, while health loses nothing.
TEST_F(UnitDamage, ReductionThenArmourAbsorbEveryHit) {
    const ArmourCase cases[] = {
        {5, 0, 3, 2, 0},    {5, 0, 7, 0, 2},   {5, 0, 5, 0, 0},    {5, 0, 2.5f, 3, 0},
        {5, 0, 3.5f, 1, 0}, {2, 50, 10, 0, 3}, {5, 100, 50, 5, 0}, {0, 0, 12, 0, 12},
    };
    for (const ArmourCase& c : cases) {
        UnitSetup s;
        s.armour = c.armour;
        // A fresh unit for each row, so armour and health spent in one case do not leak into the
        // next.
        auto* u = Spawn(s, {0, 0, 0});
        u->buffsAndParams->DamageReductionPercent = c.reduction;
        u->TakeDamage(c.hit, nullptr, false);
        EXPECT_EQ(u->Armour(), c.armourAfter) << "armour " << c.armour << " hit " << c.hit;
        EXPECT_FLOAT_EQ(u->CurrentHealth(), 100 - c.healthLost)
            << "armour " << c.armour << " hit " << c.hit;
    }
}

// A hit from the unit's own side must leave no trace at all: no damage, no retaliation target and
// no health bar.
TEST_F(UnitDamage, FriendlyHitChangesNothing) {
    auto* u = Spawn(UnitSetup{}, {0, 0, 0});
    auto* friendUnit = Spawn(UnitSetup{}, {1, 0, 0});
    Steps(1);
    u->TakeDamage(30, friendUnit->AsAttacker(), false);
    EXPECT_FLOAT_EQ(u->CurrentHealth(), 100);
    EXPECT_FALSE(u->currentTarget);
    EXPECT_FALSE(u->characterCanvas->barShown());
}

TEST_F(UnitDamage, FirstAttackerBecomesTheTargetOfAUnitWithoutOne) {
    auto* u = Spawn(UnitSetup{}, {0, 0, 0});
    UnitSetup e;
    e.team = CharacterTeam::Enemy;
    auto* attacker = Spawn(e, {30, 0, 0});
    auto* second = Spawn(e, {-30, 0, 0});
    // Clears any target the unit may already have, so that only the hit can supply one.
    u->currentTarget.Reset();
    u->TakeDamage(5, attacker->AsAttacker(), false);
    EXPECT_EQ(u->currentTarget.Get(), attacker);
    u->TakeDamage(5, second->AsAttacker(), false);
    EXPECT_EQ(u->currentTarget.Get(), attacker);
}

TEST_F(UnitDamage, CertainMissLeavesHealthAndShowsMiss) {
    auto* u = Spawn(UnitSetup{}, {0, 0, 0});
    // At 100 percent the outcome does not hang on the random roll.
    u->buffsAndParams->EnemyMissChancePercent = 100;
    u->TakeDamage(40, nullptr, false);
    EXPECT_FLOAT_EQ(u->CurrentHealth(), 100);
    PerksVisualizer* perks = u->characterCanvas->perkVisualizer.Get();
    ASSERT_TRUE(perks);
    bool missShown = false;
    // The label may appear in any of the texts, so all are searched, and inactive ones are ignored
    // because they may hold old words.
    for (const auto& t : perks->TextsArray)
        missShown |= t->gameObject().activeSelf() && t->text == "Miss";
    EXPECT_TRUE(missShown);
}

struct StealCase {
    float damage;
    int healed;
};

// At 10 percent, damage of 5, 15, 25 and 35 gives 0.5, 1.5, 2.5 and 3.5, which heal 0, 2, 2 and 4.
// Rounding halves up would give 1, 2, 3 and 4 instead.
TEST_F(UnitDamage, LifeStealRoundsHalvesToEven) {
    const StealCase cases[] = {{5, 0}, {15, 2}, {25, 2}, {35, 4}, {0.4f, 0}};
    for (const StealCase& c : cases) {
        UnitSetup e;
        e.team = CharacterTeam::Enemy;
        e.lifeSteal = 10;
        auto* thief = Spawn(e, {20, 0, 0});
        thief->healthSteal = true;
        // Half health leaves room for the healing, so the cap cannot hide a wrong amount.
        thief->buffsAndParams->Health = 50;
        auto* victim = Spawn(UnitSetup{}, {0, 0, 0});
        victim->TakeDamage(c.damage, thief->AsAttacker(), false);
        EXPECT_FLOAT_EQ(thief->CurrentHealth(), 50.0f + static_cast<float>(c.healed))
            << "damage " << c.damage;
    }
}

// Half of 20 would heal 10, so a steal that ignored the flag would show 60 here, and one that
// ignored the cap would show 110 below.
TEST_F(UnitDamage, NoLifeStealWithoutTheFlagOrAtFullHealth) {
    UnitSetup e;
    e.team = CharacterTeam::Enemy;
    e.lifeSteal = 50;
    auto* thief = Spawn(e, {20, 0, 0});
    auto* victim = Spawn(UnitSetup{}, {0, 0, 0});
    thief->buffsAndParams->Health = 50;
    victim->TakeDamage(20, thief->AsAttacker(), false);
    EXPECT_FLOAT_EQ(thief->CurrentHealth(), 50);  // healthSteal is off
    thief->healthSteal = true;
    thief->buffsAndParams->Health = 100;
    victim->TakeDamage(20, thief->AsAttacker(), false);
    EXPECT_FLOAT_EQ(thief->CurrentHealth(), 100);
}

TEST_F(UnitDamage, KillingHitDiesOnceAndLaterHitsStillLand) {
    auto* u = Spawn(UnitSetup{}, {0, 0, 0});
    int died = 0;
    u->OnDied.Subscribe([&](Combatant*) { ++died; });
    // Checked while alive, so that its absence from the registry later is known to come from the
    // death.
    ASSERT_TRUE(troops->Contains(u, CharacterTeam::Player));
    u->TakeDamage(150, nullptr, true);
    EXPECT_EQ(died, 1);
    EXPECT_FALSE(u->isAlive());
    EXPECT_EQ(u->currentState, CharacterState::Dead);
    EXPECT_FALSE(troops->Contains(u, CharacterTeam::Player));
    EXPECT_FALSE(u->IsTargetable());
    PerksVisualizer* perks = u->characterCanvas->perkVisualizer.Get();
    ASSERT_TRUE(perks);
    bool shown = false;
    for (const auto& t : perks->TextsArray)
        shown |=
            t->gameObject().activeSelf() && t->text == "150" && t->color == glm::vec4(1, 0, 0, 1);
    EXPECT_TRUE(shown) << "the killing hit still shows its (critical) number";
    EXPECT_TRUE(u->punchTween.IsActive());
    u->TakeDamage(10, nullptr, false);
    // Health is not clamped at zero: 100 - 150 - 10 = -60. The second hit still subtracts but does
    // not raise OnDied again.
    EXPECT_FLOAT_EQ(u->CurrentHealth(), -60);
    EXPECT_EQ(died, 1);
}

TEST_F(UnitDamage, DrainBypassesArmourAndCanKill) {
    UnitSetup s;
    s.armour = 50;
    auto* u = Spawn(s, {0, 0, 0});
    u->DrainHealth(30);
    EXPECT_EQ(u->Armour(), 50);
    EXPECT_FLOAT_EQ(u->CurrentHealth(), 70);
    // Brings health to exactly zero, which already counts as dead.
    u->DrainHealth(70);
    EXPECT_FALSE(u->isAlive());
}

TEST_F(UnitDamage, HealCapsAtTotalHealth) {
    auto* u = Spawn(UnitSetup{}, {0, 0, 0});
    u->buffsAndParams->Health = 40;
    u->Heal(30);
    EXPECT_FLOAT_EQ(u->CurrentHealth(), 70);
    u->Heal(1000);
    EXPECT_FLOAT_EQ(u->CurrentHealth(), 100);
    u->buffsAndParams->Health = 30;
    // Not a full refill: 30 becomes 60 out of 100.
    u->RecoverPlayerHealth();
    EXPECT_FLOAT_EQ(u->CurrentHealth(), 60);
}

}  // namespace
}  // namespace game::testing
