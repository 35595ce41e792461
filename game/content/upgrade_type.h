// The kinds of powerup effect; a kind's value is also the index of its entry in the player
// parameter store.
#pragma once

#include <optional>
#include <string_view>

namespace game {

enum class UpgradeType {
    MaxHealth = 0,
    Heal = 1,
    Lifesteal = 2,
    AttackIncrease = 3,
    TemporaryAttackBoost = 4,
    DoubleDamageOnLowHealth = 5,
    CritChance = 6,
    CritDamage = 7,
    MultiAttackChance = 8,
    BonusProjectile = 9,
    DamageReduction = 10,
    EnemyMissChance = 11,
    Armor = 12,
    StartWithMoreBallsNextMaze = 13,
    Ricochet = 14,
    DamageMultiplierIncrease = 15,
    BallDropOnHit = 16,
    bonusNextWave = 17,
    ThreeRandomMultiplierBonusNextWave = 18,
    attackAfterKill = 19,
    ExtraBallDropFromEnemy = 20,
    Gridcount = 21,
    StartingBalls = 22,
    Defence = 23,
};

inline constexpr int kUpgradeTypeCount = 24;

std::string_view ToString(UpgradeType type);
std::optional<UpgradeType> UpgradeTypeFromString(std::string_view name);

}  // namespace game
