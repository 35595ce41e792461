// The stat block of a unit: building it from a troop definition, incoming damage through
// reduction and armour, the miss test, the increases and the level-up.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/save/key_value_store.h"
#include "game/content/buffs_and_params.h"
#include "game/content/item_data.h"
#include "game/core/save_store.h"
#include "game/match/init.h"

using namespace game;

namespace {

// Builds unit stat blocks and checks the exact numbers each operation leaves behind. Most tests
// fill a template through Definition, let the BuffsAndParams constructor derive a unit's own block
// from it, then level it up or raise single stats. The damage and miss tests skip the template and
// set fields on a bare block. The upgrade and map test also needs a bound save store and a running
// scene, because those bonuses come from outside the template.
ItemData Definition(float attack, float totalHealth, float health, float interval, int armour = 0) {
    ItemData d;
    d.buffsAndParams.AttacksDamage = attack;
    d.buffsAndParams.TotalHealth = totalHealth;
    d.buffsAndParams.Health = health;
    d.buffsAndParams.TimeBetweenAttacks = interval;
    d.buffsAndParams.Armour = armour;
    return d;
}

BuffsAndParams WithArmour(int armour, float reduction = 0) {
    BuffsAndParams b;
    b.Armour = armour;
    b.DamageReductionPercent = reduction;
    return b;
}

}  // namespace

// Each row gives armour, reduction, hit, then the damage let through and the armour left. For {2,
// 50, 10, 3, 0} the 50 % cut turns 10 into 5, armour takes 2 of it and 3 gets through. A reduction
// of 150 acts like 100: damage does not turn negative and no armour is spent. A hit of 0.5 rounds
// to 0, so it costs nothing either.
TEST(DamageModifiers, ArmourIsAPoolThatAbsorbsWholeHitsAndPassesTheExcess) {
    struct Case {
        int armour;
        float reduction, hit, damage;
        int armourLeft;
    } cases[] = {
        {5, 0, 3, 0, 2},
        {5, 0, 7, 2, 0},
        {5, 0, 5, 0, 0},
        {5, 0, 2.5f, 0, 3},  // 2.5 rounds to 2 (halves to even)
        {5, 0, 3.5f, 0, 1},  // 3.5 rounds to 4
        {10, 0, 0.5f, 0, 10},
        {0, 0, 4, 4, 0},
        // Reduction first, then armour.
        {2, 50, 10, 3, 0},
        {5, 100, 50, 0, 5},
        {5, 150, 50, 0, 5},
    };
    for (const Case& c : cases) {
        // A fresh block per row, because ApplyDamageModifiers does two things: it returns the
        // damage and spends Armour on the block it is called on.
        BuffsAndParams b = WithArmour(c.armour, c.reduction);
        EXPECT_FLOAT_EQ(b.ApplyDamageModifiers(c.hit), c.damage)
            << "armour " << c.armour << " reduction " << c.reduction << " hit " << c.hit;
        EXPECT_EQ(b.Armour, c.armourLeft)
            << "armour " << c.armour << " reduction " << c.reduction << " hit " << c.hit;
    }
}

TEST(DamageModifiers, MissChanceOfZeroNeverMissesAndOfHundredAlwaysMisses) {
    // A fixed seed makes the draws repeatable, so the 25 % check below cannot pass on one run and
    // fail on the next.
    engine::Random::Seed(7);
    BuffsAndParams b;
    int misses = 0;
    for (int i = 0; i < 500; ++i)
        misses += b.ShouldMissAttack();
    EXPECT_EQ(misses, 0);
    b.EnemyMissChancePercent = 100;
    misses = 0;
    for (int i = 0; i < 500; ++i)
        misses += b.ShouldMissAttack();
    EXPECT_EQ(misses, 500);
    b.EnemyMissChancePercent = 25;
    misses = 0;
    for (int i = 0; i < 4000; ++i)
        misses += b.ShouldMissAttack();
    // With 4000 draws at 25 % the standard deviation of the share is about 0.007, so 0.03 leaves
    // more than four of them as margin.
    EXPECT_NEAR(misses / 4000.0, 0.25, 0.03);
}

TEST(StatBlockBuild, AppliesSlidersAndLeavesCombatModifiersAtZero) {
    ItemData d = Definition(10, 200, 200, 2.0f, 7);
    BuffsAndParams& t = d.buffsAndParams;
    t.WalkSpeed = 4;
    t.DetectionRadius = 3;
    t.SightRadius = 12;
    t.CriticalDamage = 20;
    t.TurnsDefault = 5;
    t.HealthStealPercent = 10;
    t.DamageReductionPercent = 40;  // template values of these are not copied
    t.EnemyMissChancePercent = 40;
    t.KnockbackResistanceScale = 0.5f;
    // Sliders are percentages of the template value, with 100 as neutral: walk speed 4 at 50 gives
    // 2, attack 10 at 200 gives 20, interval 2.0 at 75 gives 1.5.
    t.sliders.WalkSpeed = 50;
    t.sliders.TotalHealth = 150;
    t.sliders.AttacksDamage = 200;
    t.sliders.Armour = 50;        // 3.5 -> 4
    t.sliders.TurnsDefault = 50;  // 2.5 -> 2
    t.sliders.TimeBetweenAttacks = 75;

    BuffsAndParams b(&d, 3);
    EXPECT_EQ(b.level, 3);
    EXPECT_EQ(b.itemData, &d);
    EXPECT_FLOAT_EQ(b.WalkSpeed, 2);
    EXPECT_FLOAT_EQ(b.TotalHealth, 300);
    EXPECT_FLOAT_EQ(b.Health, 300);
    EXPECT_FLOAT_EQ(b.AttacksDamage, 20);
    EXPECT_EQ(b.Armour, 4);
    EXPECT_EQ(b.TurnsDefault, 2);
    EXPECT_FLOAT_EQ(b.TimeBetweenAttacks, 1.5f);
    EXPECT_FLOAT_EQ(b.DetectionRadius, 3);
    EXPECT_FLOAT_EQ(b.SightRadius, 12);
    EXPECT_FLOAT_EQ(b.CriticalDamage, 20);
    EXPECT_FLOAT_EQ(b.HealthStealPercent, 10);
    EXPECT_FLOAT_EQ(b.KnockbackResistanceScale, 0.5f);
    EXPECT_EQ(b.DamageReductionPercent, 0);
    EXPECT_EQ(b.EnemyMissChancePercent, 0);
    // The unit's own sliders are a fresh set, and the table stays empty.
    EXPECT_EQ(b.sliders.AttacksDamage, 100);
    EXPECT_TRUE(b.upgradeData.empty());
}

TEST(StatBlockBuild, NetArmourRoundsHalvesToEven) {
    // 2.5 goes down to 2 and 3.5 goes up to 4; rounding halves up would give 3 for the first.
    for (auto [armour, slider, expected] :
         {std::tuple{5, 50.0f, 2}, std::tuple{7, 50.0f, 4}, std::tuple{3, 100.0f, 3}}) {
        ItemData d = Definition(1, 1, 1, 1, armour);
        d.buffsAndParams.sliders.Armour = slider;
        EXPECT_EQ(BuffsAndParams(&d, 0).Armour, expected) << armour << " x " << slider;
    }
}

TEST(StatBlockBuild, PermanentUpgradesAndMapBuffsRaiseTheBuiltStats) {
    auto store = engine::KeyValueStore::Open(":memory:");
    ASSERT_TRUE(store);
    // The upgrades below record themselves in this store, so it is bound before the first of them.
    // Being declared after the store, the binding is also destroyed before it.
    ScopedSaveStore bind(*store.store);
    engine::Runtime rt;
    rt.scenes.Register(0, "S", nullptr);
    rt.scenes.LoadScene(0);
    rt.Step();

    ItemData d = Definition(25, 100, 100, 1, 2);
    // The 3 is the id that ends the store keys, as in HealthUpgrade_3.
    d.upgradableStatsParam = UpgradableStatsParam{3};
    d.UPgradeCharacter(ItemData::UpgradeType::Health);        // +20 % of base Health
    d.UPgradeCharacter(ItemData::UpgradeType::AttackDamage);  // +5
    d.UPgradeCharacter(ItemData::UpgradeType::Armor);         // +5 -> net 7, then 12
    d.UPgradeCharacter(ItemData::UpgradeType::Armor);
    EXPECT_FLOAT_EQ(store.store->GetFloat("HealthUpgrade_3"), 20);
    // Levels start at 1, not 0: one health upgrade reads 2 and two armour upgrades read 3.
    EXPECT_EQ(store.store->GetInt("HealthLevel_3"), 2);
    EXPECT_EQ(store.store->GetInt("ArmorLevel_3"), 3);
    EXPECT_EQ(d.upgradableStatsParam->GetLevel(ItemData::UpgradeType::AttackDamage), 2);
    EXPECT_FLOAT_EQ(d.GetNetHealth(), 120);
    EXPECT_FLOAT_EQ(d.GetNetAttack(), 30);
    EXPECT_FLOAT_EQ(d.GetNetArmor(), 12);

    // Built while no Init exists, so it shows the permanent upgrades without a map factor.
    BuffsAndParams plain(&d, 0);
    EXPECT_FLOAT_EQ(plain.TotalHealth, 120);
    EXPECT_FLOAT_EQ(plain.AttacksDamage, 30);
    EXPECT_EQ(plain.Armour, 12);

    // The boot controller's current map scales both teams alike.
    Map map;
    // The second entry is the one applied with level 1 selected. Its factors act on the upgraded
    // stats: attack (25 + 5) x 1.5 = 45 and health 120 x 2 = 240.
    map.mapBuffData = Map::MapBuffData{{Map::BMapBuff{}, Map::BMapBuff{1.5f, 2.0f, 1, 1}}};
    auto* init = rt.scenes.activeScene()->CreateObject("Init")->AddComponent<Init>();
    init->map = &map;
    Init::SetCurrentLevelSelected(1);
    BuffsAndParams buffed(&d, 0);
    EXPECT_FLOAT_EQ(buffed.TotalHealth, 240);
    EXPECT_FLOAT_EQ(buffed.AttacksDamage, 45);
    EXPECT_EQ(buffed.Armour, 12);

    // Without a store the bonuses count as 0.
    d.upgradableStatsParam.reset();
    // The store still holds the 20 % health bonus; dropping the definition's param is enough to
    // bring net health back to the base 100.
    EXPECT_FLOAT_EQ(d.GetNetHealth(), 100);
}

// With an empty table each level adds steps that grow by 1.1 and start from the template: attack
// 11, 12.1, 13.31; health 70, 77, 84.7. The interval shrinks by 0.3, 0.33 and 0.363, which leaves
// 0.007 of the original 1.0 after three levels.
TEST(StatBlockLevelUp, FollowsTheWorkedExample) {
    ItemData d = Definition(10, 100, 100, 1.0f);
    BuffsAndParams b(&d, 0);
    b.Upgrade();
    EXPECT_EQ(b.level, 1);
    EXPECT_FLOAT_EQ(b.AttacksDamage, 21);
    EXPECT_FLOAT_EQ(b.TotalHealth, 170);
    EXPECT_FLOAT_EQ(b.Health, 170);  // +100 clamped to the new total
    EXPECT_FLOAT_EQ(b.TimeBetweenAttacks, 0.7f);
    b.Upgrade();
    b.Upgrade();
    EXPECT_EQ(b.level, 3);
    EXPECT_NEAR(b.AttacksDamage, 10 + 11 + 12.1 + 13.31, 1e-4);
    EXPECT_NEAR(b.TotalHealth, 100 + 70 + 77 + 84.7, 1e-3);
    EXPECT_NEAR(b.TimeBetweenAttacks, 0.007, 1e-5);
}

TEST(StatBlockLevelUp, UsesTheIncreaseTableWhenItHasTheLevel) {
    ItemData d = Definition(10, 100, 100, 2.0f);
    d.buffsAndParams.WalkSpeed = 4;
    d.buffsAndParams.DoubleAttackChances = 10;
    BuffsAndParams b(&d, 1);
    // The entry is picked by the level before the upgrade, so a level 1 block uses index 1. Its
    // values are fractions of the stat: walk speed 4 + 0.5 x 4 = 6, attack 10 + 2 x 10 = 30,
    // interval 2.0 - 0.1 x 2.0 = 1.8.
    b.upgradeData = {BuffsAndParams::UpgradeData{},
                     BuffsAndParams::UpgradeData{0.5f, 0.25f, 2, 0.1f, 1}};
    b.Upgrade();  // entry 1
    EXPECT_EQ(b.level, 2);
    EXPECT_FLOAT_EQ(b.WalkSpeed, 6);
    EXPECT_FLOAT_EQ(b.TotalHealth, 125);
    EXPECT_FLOAT_EQ(b.AttacksDamage, 30);
    EXPECT_FLOAT_EQ(b.TimeBetweenAttacks, 1.8f);
    EXPECT_FLOAT_EQ(b.DoubleAttackChances, 20);
    EXPECT_FLOAT_EQ(b.Health, 100);  // the table path leaves current health alone
    b.Upgrade();                     // no entry 2: the default growth from level 2
    EXPECT_EQ(b.level, 3);
    // Default growth is taken from the template's attack of 10, not from the 30 already reached:
    // 30 + 13.31 = 43.31.
    EXPECT_NEAR(b.AttacksDamage, 30 + 1.21 * 1.1 * 10, 1e-4);
}

TEST(StatIncreases, ClampWhereTheFormulasSaySo) {
    ItemData d = Definition(10, 100, 80, 1.0f);
    BuffsAndParams b(&d, 0);
    b.Health = 90;
    b.IncreaseHealthPercent(50);  // +40, capped at the total
    EXPECT_FLOAT_EQ(b.Health, 100);
    // The 40 is half of the template's health of 80; half of the current 100 would give 150 here.
    b.ApplyMultiplierToHealth(0.5f);  // +40, no cap
    EXPECT_FLOAT_EQ(b.Health, 140);
    b.IncreaseAttackPercent(-500);
    EXPECT_FLOAT_EQ(b.AttacksDamage, 0);
    b.IncreaseFireRatePercent(150);  // no lower bound
    EXPECT_FLOAT_EQ(b.TimeBetweenAttacks, -0.5f);
    b.AddDamageReductionPercent(70);
    b.AddDamageReductionPercent(70);
    EXPECT_FLOAT_EQ(b.DamageReductionPercent, 100);
    b.AddEnemyMissChancePercent(-5);
    EXPECT_FLOAT_EQ(b.EnemyMissChancePercent, 0);

    int stat = 3;
    // The int overload overwrites the stat, while the float overload below adds to it: 1 + 4 x 0.5
    // = 3.
    BuffsAndParams::Multiply(stat, 5, 0.5f);  // replaces: round(2.5) = 2
    EXPECT_EQ(stat, 2);
    float f = 1;
    BuffsAndParams::Multiply(f, 4, 0.5f);
    EXPECT_FLOAT_EQ(f, 3);
    stat = 4;
    BuffsAndParams::IncPct(stat, 5, 50, 100);  // + round(2.5) = 2
    EXPECT_EQ(stat, 6);
    // The last argument is the ceiling: 6 + 25 would be 31 and stops at 10. The float call below
    // shows the floor, where 5 - 10 ends at 0.
    BuffsAndParams::IncPct(stat, 5, 500, 10);
    EXPECT_EQ(stat, 10);
    f = 5;
    BuffsAndParams::IncPct(f, 10, -100, 100);
    EXPECT_FLOAT_EQ(f, 0);
}
