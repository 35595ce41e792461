// The run-time stat block of a unit, built from its troop definition (slider percentages,
// permanent upgrade bonuses, map buff factors), with every formula that raises or consumes it:
// incoming damage modifiers (reduction, then armour as an absorbing pool), the miss test, the
// percentage and multiplier increases and the level-up.
#pragma once

#include <vector>

#include "engine/data/json_reader.h"

namespace game {

struct ItemData;

// What the profile's lasting skills add to each of the player's units when it is made, in
// percent of its definition's base attack, total health and armour.
struct LastingBonus {
    float attackPercent = 0;
    float maxHealthPercent = 0;
    float defencePercent = 0;
    bool any() const { return attackPercent != 0 || maxHealthPercent != 0 || defencePercent != 0; }
};

struct BuffsAndParams {
    // Percent scalers (100 means x1) applied when a unit's block is built from a definition;
    // only the definition's template sliders take effect.
    struct BuffDebuffSliders {
        float WalkSpeed = 100, TotalHealth = 100, AttacksDamage = 100, TimeBetweenAttacks = 100,
              DetectionRadius = 100, TurnsDefault = 100, ProjectileCount = 100,
              CriticalDamage = 100, Armour = 100, BulletImpactRadius = 100,
              HealthStealPercent = 100, DoubleAttackChances = 100, CriticalAttackChance = 100,
              SightRadius = 100;
    };
    // One row of the per-level increase table; a factor f adds 100 * f percent of the base.
    struct UpgradeData {
        float WalkSpeedBuff = 1, TotalHealthBuff = 1, DamageBuff = 1, FirerateBuff = 1,
              ChancesBuff = 1;
    };

    float WalkSpeed = 0;
    float Health = 0;
    float TotalHealth = 0;
    float AttacksDamage = 0;
    float TimeBetweenAttacks = 0;
    float DetectionRadius = 0;
    // Authored and scaled like the rest, read by no rule yet.
    int TurnsDefault = 0;
    int ProjectileCount = 0;
    float CriticalDamage = 0;
    int Armour = 0;
    float BulletImpactRadius = 0;  // read by no rule yet
    float HealthStealPercent = 0;
    float DoubleAttackChances = 0;
    float CriticalAttackChance = 0;
    float SightRadius = 0;
    const ItemData* itemData = nullptr;
    int level = 0;
    // Reset with the block; no rule adds to them yet.
    float AttackFlatBonus = 0;
    float TotalHealthFlatBonus = 0;
    float MoveSpeedFlatBonus = 0;
    float FireRatePercentBonus = 0;
    float DamageReductionPercent = 0;  // 0..100
    float EnemyMissChancePercent = 0;  // 0..100
    float KnockbackResistanceScale = 1;
    BuffDebuffSliders sliders;
    std::vector<UpgradeData> upgradeData;

    // A template as authored (the definition's own block).
    BuffsAndParams() = default;
    // A unit's block: fresh sliders, empty upgrade table, stats built from the definition.
    BuffsAndParams(const ItemData* itemData, int level);

    void InitializeDataToDefault(const ItemData* itemdata);

    bool ShouldMissAttack() const;
    // Damage reduction, then armour; may wear the armour pool down.
    float ApplyDamageModifiers(float dmg);

    void IncreaseAttackPercent(float pct);
    void IncreaseHealthPercent(float pct);
    void IncreaseTotalHealthPercent(float pct);
    void IncreaseMoveSpeedPercent(float pct);
    void IncreaseFireRatePercent(float pct);
    void IncreaseDoubleAttackChancePercent(float pct);
    void ApplyMultiplierToAttack(float mul);
    void ApplyMultiplierToHealth(float mul);
    void ApplyMultiplierToMoveSpeed(float mul);
    void ApplyMultiplierToFireRate(float mul);
    void AddAttackFlat(float v) { AttacksDamage += v; }
    void AddTotalHealthFlat(float v) { TotalHealth += v; }
    void AddMoveSpeedFlat(float v) { MoveSpeedFlatBonus += v; }
    void AddFireRatePercent(float p) { FireRatePercentBonus += p; }
    void AddDamageReductionPercent(float p);
    void AddEnemyMissChancePercent(float p);
    // Raises attack and total health by their percentages of the base (a fresh block stays at
    // full health) and armour by its percentage of the base armour, rounded half to even.
    void ApplyLastingBonus(const LastingBonus& bonus);

    static void Multiply(float& stat, float defVal, float mul) { stat += defVal * mul; }
    static void Multiply(int& stat, int defVal, float mul);
    static void IncPct(float& stat, float defVal, float pct, float clamp);
    static void IncPct(int& stat, int defVal, float pct, float clamp);

    // One level-up.
    void Upgrade();
    void RecalculateDerivedStats() {}

    // The definition's template (what every formula calls "base"); a default block without one.
    const BuffsAndParams& Base() const;

    // An authored template: every member optional.
    static BuffsAndParams Parse(const engine::JsonReader& r);
};

// A unit that exposes its run-time stat block (fort cards scale the troops they produce).
class IStatBlockOwner {
  public:
    virtual ~IStatBlockOwner() = default;
    virtual BuffsAndParams& StatBlock() = 0;
};

}  // namespace game
