/*
 * Derives a unit's live combat stats from its item's template and changes them during play.
 * Initialization combines template values, slider percentages and, for health and attack, the
 * map's buff. Later percentage bonuses are taken from the raw template through Base(), so repeated
 * ones add up instead of compounding. Incoming damage passes through the reduction and then the
 * armour, which it wears down. Parse builds the templates from JSON with range checks.
 */
#include "game/content/buffs_and_params.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "engine/core/random.h"
#include "engine/core/rounding.h"
#include "game/content/content_reader.h"
#include "game/content/item_data.h"
#include "game/content/level_context.h"

namespace game {

namespace {

// Bounds checked low first, then high, so an upper bound below 0 still wins.
float Clamp(float v, float lo, float hi) {
    // std::clamp is undefined when hi is below lo; this is not: Clamp(5, 0, -1) returns -1.
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

// Outside a level a default-constructed buff is used.
Map::BMapBuff CurrentMapBuff() {
    if (const ILevelContext* level = ILevelContext::Current()) return level->CurrentMapBuff();
    return {};
}

// Stands in for the template when there is no item, so the formulas need no null checks of their
// own.
const BuffsAndParams& EmptyTemplate() {
    static const BuffsAndParams kEmpty;
    return kEmpty;
}

}  // namespace

// Later percentage changes read the item again through Base(), so it must stay alive as long as
// this block uses it. The template's sliders are worked into the stats here, and the block's own
// go back to their defaults.
BuffsAndParams::BuffsAndParams(const ItemData* data, int lvl) : itemData(data), level(lvl) {
    KnockbackResistanceScale = 1;
    sliders = BuffDebuffSliders{};
    InitializeDataToDefault(data);
}

const BuffsAndParams& BuffsAndParams::Base() const {
    // These are the template's values before sliders, map buff and permanent upgrades, so a 10
    // percent bonus means 10 percent of the raw template, not of the live stat.
    return itemData ? itemData->buffsAndParams : EmptyTemplate();
}

void BuffsAndParams::InitializeDataToDefault(const ItemData* itemdata) {
    const BuffsAndParams& b = itemdata ? itemdata->buffsAndParams : EmptyTemplate();
    const BuffDebuffSliders& s = b.sliders;
    // Sliders are percentages: a template speed of 2 with a slider of 150 gives 3.
    WalkSpeed = b.WalkSpeed * s.WalkSpeed / 100;
    KnockbackResistanceScale = b.KnockbackResistanceScale;
    // A critical hit grows with all that makes the attack grow (the map buff, the permanent
    // upgrades), so it stays the same multiple of a normal hit on every level.
    float criticalShare = 1;
    // Without an item, total health, attack and armour keep the values they already had.
    if (itemdata) {
        const Map::BMapBuff buff = CurrentMapBuff();
        // A net health of 200 with a slider of 150 and a map buff of 1.2 gives 360. Armour below
        // takes no map buff.
        TotalHealth = itemdata->GetNetHealth() * s.TotalHealth / 100 * buff.HPbuffNet;
        AttacksDamage = itemdata->GetNetAttack() * s.AttacksDamage / 100 * buff.AttackBuffNet;
        Armour = engine::RoundToInt(itemdata->GetNetArmor() * s.Armour / 100);
        criticalShare = buff.AttackBuffNet;
        // With a template attack of 10, critical damage of 20, net attack of 15, a buff of 1.2 and
        // sliders at 100, the attack is 18 and the share 1.2 * 1.5 = 1.8, so a critical hit is 36,
        // still twice the attack. The test avoids dividing by a zero template attack.
        if (b.AttacksDamage > 0) criticalShare *= itemdata->GetNetAttack() / b.AttacksDamage;
    }
    // Must follow the total above: the unit starts at full health, and the template's own Health
    // is not used here.
    Health = TotalHealth;
    TimeBetweenAttacks = b.TimeBetweenAttacks * s.TimeBetweenAttacks / 100;
    DetectionRadius = b.DetectionRadius * s.DetectionRadius / 100;
    TurnsDefault = engine::RoundToInt(s.TurnsDefault / 100 * b.TurnsDefault);
    ProjectileCount = engine::RoundToInt(s.ProjectileCount / 100 * b.ProjectileCount);
    CriticalDamage = b.CriticalDamage * s.CriticalDamage / 100 * criticalShare;
    BulletImpactRadius = b.BulletImpactRadius * s.BulletImpactRadius / 100;
    HealthStealPercent = b.HealthStealPercent * s.HealthStealPercent / 100;
    DoubleAttackChances = b.DoubleAttackChances * s.DoubleAttackChances / 100;
    CriticalAttackChance = b.CriticalAttackChance * s.CriticalAttackChance / 100;
    SightRadius = b.SightRadius * s.SightRadius / 100;
    // Bonuses gained in play are cleared, so initializing again starts from the template alone.
    AttackFlatBonus = 0;
    TotalHealthFlatBonus = 0;
    MoveSpeedFlatBonus = 0;
    FireRatePercentBonus = 0;
    DamageReductionPercent = 0;
    EnemyMissChancePercent = 0;
}

bool BuffsAndParams::ShouldMissAttack() const {
    // Returning early also avoids drawing a random number, so units without this effect leave the
    // random sequence untouched.
    if (EnemyMissChancePercent <= 0) return false;
    return engine::Random::Value() < EnemyMissChancePercent / 100;
}

float BuffsAndParams::ApplyDamageModifiers(float dmg) {
    // The reduction applies before armour. With 50 damage, 20 percent reduction and 15 armour, 40
    // reaches the armour, 25 is returned for health and the armour drops to 0. With 60 armour,
    // nothing is returned and 20 armour is left.
    if (DamageReductionPercent > 0) dmg = dmg * (1 - std::min(DamageReductionPercent / 100, 1.0f));
    if (Armour <= 0) return dmg;
    const float r = dmg - static_cast<float>(Armour);
    if (r > 0) {
        Armour = 0;
        return r;
    }
    Armour = std::max(0, Armour - engine::RoundToInt(dmg));
    return 0;
}

void BuffsAndParams::IncreaseAttackPercent(float pct) {
    // With a template attack of 50, two 10 percent bonuses add 5 each. A negative percentage
    // lowers the stat, but not below 0.
    AttacksDamage = std::max(0.0f, AttacksDamage + pct / 100 * Base().AttacksDamage);
}

void BuffsAndParams::IncreaseHealthPercent(float pct) {
    // Healing stops at the current total, so a raise of the total has to come first to make room.
    Health = Clamp(Health + pct / 100 * Base().Health, 0, TotalHealth);
}

void BuffsAndParams::IncreaseTotalHealthPercent(float pct) {
    // Current health is left alone here; ApplyLastingBonus moves it along with the total.
    TotalHealth = std::max(0.0f, TotalHealth + pct / 100 * Base().TotalHealth);
}

void BuffsAndParams::IncreaseMoveSpeedPercent(float pct) {
    WalkSpeed = std::max(0.0f, WalkSpeed + pct / 100 * Base().WalkSpeed);
}

void BuffsAndParams::IncreaseFireRatePercent(float pct) {
    // A faster rate is a shorter interval: 25 percent on a template interval of 2 s takes off 0.5
    // s.
    TimeBetweenAttacks = TimeBetweenAttacks - pct / 100 * Base().TimeBetweenAttacks;
}

void BuffsAndParams::IncreaseDoubleAttackChancePercent(float pct) {
    DoubleAttackChances =
        std::max(0.0f, DoubleAttackChances + pct / 100 * Base().DoubleAttackChances);
}

void BuffsAndParams::ApplyMultiplierToAttack(float mul) {
    // Adds a share of the template value instead of scaling the live one: a template attack of 40
    // and a mul of 0.5 add 20.
    AttacksDamage += Base().AttacksDamage * mul;
}

void BuffsAndParams::ApplyMultiplierToHealth(float mul) {
    Health += Base().Health * mul;
}

void BuffsAndParams::ApplyMultiplierToMoveSpeed(float mul) {
    WalkSpeed += Base().WalkSpeed * mul;
}

void BuffsAndParams::ApplyMultiplierToFireRate(float mul) {
    TimeBetweenAttacks += Base().TimeBetweenAttacks * mul;
}

void BuffsAndParams::AddDamageReductionPercent(float p) {
    // Contributions add up and stop at 100, where ApplyDamageModifiers cancels the whole hit.
    DamageReductionPercent = Clamp(DamageReductionPercent + p, 0, 100);
}

void BuffsAndParams::AddEnemyMissChancePercent(float p) {
    EnemyMissChancePercent = Clamp(EnemyMissChancePercent + p, 0, 100);
}

void BuffsAndParams::ApplyLastingBonus(const LastingBonus& bonus) {
    IncreaseAttackPercent(bonus.attackPercent);
    // Critical damage takes the same percentage of its own template value, so it grows along with
    // the attack.
    CriticalDamage =
        std::max(0.0f, CriticalDamage + bonus.attackPercent / 100 * Base().CriticalDamage);
    // Remembered before the total changes, so that health moves by the same amount and the missing
    // health stays constant: 80 of 100 becomes 100 of 120 when the bonus adds 20.
    const float before = TotalHealth;
    IncreaseTotalHealthPercent(bonus.maxHealthPercent);
    Health = std::max(0.0f, Health + (TotalHealth - before));
    // The step is rounded to whole armour on each call: 20 percent of a template armour of 12 is
    // 2.4 and adds 2.
    Armour = std::max(0, Armour + engine::RoundToInt(bonus.defencePercent / 100.0 *
                                                     static_cast<double>(Base().Armour)));
}

void BuffsAndParams::Multiply(int& stat, int defVal, float mul) {
    // The result comes from defVal and replaces the old stat, so repeated calls do not accumulate.
    stat = engine::RoundToInt(static_cast<float>(defVal) * mul);
}

void BuffsAndParams::IncPct(float& stat, float defVal, float pct, float clamp) {
    // The clamp argument is the upper limit; the lower one is 0.
    stat = Clamp(stat + pct / 100 * defVal, 0, clamp);
}

void BuffsAndParams::IncPct(int& stat, int defVal, float pct, float clamp) {
    const int step = engine::RoundToInt(pct / 100 * static_cast<float>(defVal));
    // Truncating after the clamp keeps a fractional limit from being exceeded: 9 plus a step of 2
    // with a limit of 10.5 gives 10.
    stat = engine::TruncToInt(Clamp(static_cast<float>(stat + step), 0, clamp));
}

void BuffsAndParams::Upgrade() {
    // The level before the increase selects the row, so going from level 0 to 1 reads row 0.
    const int l = level;
    level = l + 1;
    // Levels past the table, and negative ones, use the formula below. The sign is tested first
    // because the cast would turn a negative level into a huge index.
    if (l >= 0 && upgradeData.size() >= static_cast<size_t>(l) + 1) {
        const UpgradeData& e = upgradeData[static_cast<size_t>(l)];
        IncreaseMoveSpeedPercent(e.WalkSpeedBuff * 100);
        IncreaseTotalHealthPercent(e.TotalHealthBuff * 100);
        IncreaseAttackPercent(e.DamageBuff * 100);
        IncreaseFireRatePercent(e.FirerateBuff * 100);
        IncreaseDoubleAttackChancePercent(e.ChancesBuff * 100);
        return;
    }
    // The growth factor rises by a tenth per level: at level 2 it is 1.21, which adds 133.1
    // percent of the template attack and 84.7 percent of the template total health.
    const float p = static_cast<float>(std::pow(1.1, static_cast<double>(l)));
    IncreaseAttackPercent(p * 110);
    // The total is raised before current health, because IncreaseHealthPercent clamps to the
    // total.
    IncreaseTotalHealthPercent(p * 70);
    IncreaseHealthPercent(p * 100);
    IncreaseFireRatePercent(p * 30);
}

BuffsAndParams BuffsAndParams::Parse(const engine::JsonReader& r) {
    // Unknown names are refused, so a misspelt stat cannot quietly fall back to its default. A new
    // stat must be added to this list as well as read below.
    r.RejectUnknown({"WalkSpeed", "Health", "TotalHealth", "AttacksDamage", "TimeBetweenAttacks",
                     "DetectionRadius", "TurnsDefault", "ProjectileCount", "CriticalDamage",
                     "Armour", "BulletImpactRadius", "HealthStealPercent", "DoubleAttackChances",
                     "CriticalAttackChance", "SightRadius", "KnockbackResistanceScale", "sliders",
                     "upgradeData"});
    using namespace bounds;
    BuffsAndParams b;
    b.WalkSpeed = r.OptionalRange("WalkSpeed", 0.0f, 0.0f, kSpeed);
    // A unit of 0 health would die as it appears; a template without one is only a stand-in.
    b.TotalHealth = r.OptionalAbove("TotalHealth", 0.0f, 0.0f, kHealth);
    // A template normally starts at full health.
    b.Health = r.OptionalRange("Health", b.TotalHealth, 0.0f, kHealth);
    b.AttacksDamage = r.OptionalRange("AttacksDamage", 0.0f, 0.0f, kHealth);
    // 0 would attack on every frame.
    b.TimeBetweenAttacks = r.OptionalAbove("TimeBetweenAttacks", 0.0f, 0.0f, kSeconds);
    b.DetectionRadius = r.OptionalRange("DetectionRadius", 0.0f, 0.0f, kRadius);
    b.TurnsDefault = r.OptionalRange("TurnsDefault", 0, 0, kCount);
    b.ProjectileCount = r.OptionalRange("ProjectileCount", 0, 0, kCount);
    b.CriticalDamage = r.OptionalRange("CriticalDamage", 0.0f, 0.0f, kHealth);
    b.Armour = r.OptionalRange("Armour", 0, 0, static_cast<int>(kHealth));
    b.BulletImpactRadius = r.OptionalRange("BulletImpactRadius", 0.0f, 0.0f, kRadius);
    b.HealthStealPercent = r.OptionalRange("HealthStealPercent", 0.0f, 0.0f, kPercent);
    b.DoubleAttackChances = r.OptionalRange("DoubleAttackChances", 0.0f, 0.0f, kPercent);
    b.CriticalAttackChance = r.OptionalRange("CriticalAttackChance", 0.0f, 0.0f, kPercent);
    b.SightRadius = r.OptionalRange("SightRadius", 0.0f, 0.0f, kRadius);
    // This is a scale, so its default is 1 where the other stats default to 0.
    b.KnockbackResistanceScale = r.OptionalRange("KnockbackResistanceScale", 1.0f, 0.0f, kFactor);
    if (r.Has("sliders")) {
        const engine::JsonReader s = r.Object("sliders");
        s.RejectUnknown({"WalkSpeed", "TotalHealth", "AttacksDamage", "TimeBetweenAttacks",
                         "DetectionRadius", "TurnsDefault", "ProjectileCount", "CriticalDamage",
                         "Armour", "BulletImpactRadius", "HealthStealPercent",
                         "DoubleAttackChances", "CriticalAttackChance", "SightRadius"});
        // A slider left out counts as 100, which leaves its stat unchanged.
        auto pct = [&](std::string_view f) { return s.OptionalRange(f, 100.0f, 0.0f, kSlider); };
        BuffDebuffSliders& d = b.sliders;
        d.WalkSpeed = pct("WalkSpeed");
        d.TotalHealth = pct("TotalHealth");
        d.AttacksDamage = pct("AttacksDamage");
        d.TimeBetweenAttacks = pct("TimeBetweenAttacks");
        d.DetectionRadius = pct("DetectionRadius");
        d.TurnsDefault = pct("TurnsDefault");
        d.ProjectileCount = pct("ProjectileCount");
        d.CriticalDamage = pct("CriticalDamage");
        d.Armour = pct("Armour");
        d.BulletImpactRadius = pct("BulletImpactRadius");
        d.HealthStealPercent = pct("HealthStealPercent");
        d.DoubleAttackChances = pct("DoubleAttackChances");
        d.CriticalAttackChance = pct("CriticalAttackChance");
        d.SightRadius = pct("SightRadius");
    }
    if (r.Has("upgradeData")) {
        const engine::JsonReader list = r.Array("upgradeData");
        // The row count is checked before any row is read.
        if (list.Size() > static_cast<size_t>(kCount))
            list.Fail(fmt::format("has {} rows, at most {}", list.Size(), kCount));
        for (const engine::JsonReader& e : list.Elements()) {
            e.RejectUnknown(
                {"WalkSpeedBuff", "TotalHealthBuff", "DamageBuff", "FirerateBuff", "ChancesBuff"});
            // A factor f adds 100 f percent of the base (no unit merge reads the table).
            auto factor = [&](std::string_view f) { return e.OptionalRange(f, 1.0f, 0.0f, 10.0f); };
            // A field left out counts as 1, which Upgrade() passes on as 100 percent; a row that
            // should leave a stat alone must give 0 explicitly.
            UpgradeData u;
            u.WalkSpeedBuff = factor("WalkSpeedBuff");
            u.TotalHealthBuff = factor("TotalHealthBuff");
            u.DamageBuff = factor("DamageBuff");
            u.FirerateBuff = factor("FirerateBuff");
            u.ChancesBuff = factor("ChancesBuff");
            b.upgradeData.push_back(u);
        }
    }
    return b;
}

}  // namespace game
