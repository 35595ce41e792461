#include "game/combat/parameter_bonuses.h"

#include <algorithm>
#include <cmath>

#include "engine/core/rounding.h"
#include "game/powerups/parameters_manager.h"

namespace game {

namespace {

float Value(const ParametersManager& p, UpgradeType type) {
    const PowerupParameter* e = p.GetParameterByType(type);
    return e ? e->currentValue : 0.0f;
}

// The rise of a parameter over its base value (never below it).
float Gain(const ParametersManager& p, UpgradeType type) {
    const PowerupParameter* e = p.GetParameterByType(type);
    return e ? std::max(0.0f, e->currentValue - e->defaultValue) : 0.0f;
}

}  // namespace

ParameterBonuses ParameterBonuses::For(const ParametersManager& p, const BuffsAndParams& base,
                                       bool mainCharacter) {
    ParameterBonuses b;
    // The boost is counted in the main character's attack points; other units take the same
    // share of their own attack.
    const float boost = std::max(0.0f, Value(p, UpgradeType::TemporaryAttackBoost));
    const PowerupParameter* boostEntry = p.GetParameterByType(UpgradeType::TemporaryAttackBoost);
    if (mainCharacter) {
        b.totalHealthFlat = Gain(p, UpgradeType::MaxHealth);
        b.attackFlat = Gain(p, UpgradeType::AttackIncrease) + boost;
        b.armour = Gain(p, UpgradeType::Armor);
        b.healthSteal = std::max(0.0f, Value(p, UpgradeType::Lifesteal));
        b.damageReduction = std::clamp(Value(p, UpgradeType::DamageReduction), 0.0f, 100.0f);
    }
    float criticalShare = std::max(0.0f, Value(p, UpgradeType::CritDamage)) / 100.0f;
    if (!mainCharacter && boostEntry && boostEntry->defaultValue > 0) {
        const float share = boost / boostEntry->defaultValue;
        b.attackFlat = base.AttacksDamage * share;
        // The critical hit rises with the attack, so it stays the same multiple of it.
        criticalShare += share;
    }
    b.criticalDamage = base.CriticalDamage * criticalShare;
    b.bonusProjectiles =
        std::max(0, engine::TruncToInt(Value(p, UpgradeType::BonusProjectile)) - 1);
    b.missChance = std::clamp(Value(p, UpgradeType::EnemyMissChance), 0.0f, 100.0f);
    return b;
}

void ParameterBonuses::Apply(BuffsAndParams& s, const ParameterBonuses& applied,
                             const ParameterBonuses& target) {
    s.AddAttackFlat(target.attackFlat - applied.attackFlat);
    // A higher maximum keeps the share of health the unit had.
    const float totalDelta = target.totalHealthFlat - applied.totalHealthFlat;
    s.AddTotalHealthFlat(totalDelta);
    if (totalDelta < 0) s.Health = std::min(s.Health, s.TotalHealth);
    const int armourDelta = engine::RoundToInt(target.armour) - engine::RoundToInt(applied.armour);
    if (armourDelta > 0) s.Armour += armourDelta;
    BuffsAndParams::Multiply(s.CriticalDamage, 1.0f,
                             target.criticalDamage - applied.criticalDamage);
    if (target.bonusProjectiles != applied.bonusProjectiles) {
        // Shots per attack are max(1, ProjectileCount): an unset count is one shot.
        s.ProjectileCount =
            std::max(1, s.ProjectileCount) + target.bonusProjectiles - applied.bonusProjectiles;
    }
    s.AddDamageReductionPercent(target.damageReduction - applied.damageReduction);
    s.AddEnemyMissChancePercent(target.missChance - applied.missChance);
    s.HealthStealPercent += target.healthSteal - applied.healthSteal;
}

}  // namespace game
