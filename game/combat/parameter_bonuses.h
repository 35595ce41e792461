// What the player parameters (the powerups bought between waves) add to one player unit's
// stat block. The main character takes the hero's kinds (health, attack, armour, life steal,
// damage reduction) and every player unit the army's (the temporary attack boost, critical
// damage, bonus projectiles, the enemies' miss chance). Enemies take nothing.
#pragma once

#include "game/content/buffs_and_params.h"

namespace game {

class ParametersManager;

struct ParameterBonuses {
    float attackFlat = 0;       // AttacksDamage
    float totalHealthFlat = 0;  // TotalHealth
    float armour = 0;           // added to the armour pool
    float criticalDamage = 0;   // CriticalDamage
    int bonusProjectiles = 0;   // shots per attack beyond the first
    float damageReduction = 0;  // percent
    float missChance = 0;       // percent
    float healthSteal = 0;      // HealthStealPercent points

    bool operator==(const ParameterBonuses&) const = default;

    // `base` is the unit's definition template.
    static ParameterBonuses For(const ParametersManager& parameters, const BuffsAndParams& base,
                                bool mainCharacter);
    // Moves `stats` from the bonuses `applied` to `target` through the stat operations; the
    // armour pool only grows (what it lost in fights stays lost).
    static void Apply(BuffsAndParams& stats, const ParameterBonuses& applied,
                      const ParameterBonuses& target);
};

}  // namespace game
