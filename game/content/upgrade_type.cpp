#include "game/content/upgrade_type.h"

#include <array>

namespace game {

namespace {
constexpr std::array<std::string_view, kUpgradeTypeCount> kNames = {
    "MaxHealth",
    "Heal",
    "Lifesteal",
    "AttackIncrease",
    "TemporaryAttackBoost",
    "DoubleDamageOnLowHealth",
    "CritChance",
    "CritDamage",
    "MultiAttackChance",
    "BonusProjectile",
    "DamageReduction",
    "EnemyMissChance",
    "Armor",
    "StartWithMoreBallsNextMaze",
    "Ricochet",
    "DamageMultiplierIncrease",
    "BallDropOnHit",
    "bonusNextWave",
    "ThreeRandomMultiplierBonusNextWave",
    "attackAfterKill",
    "ExtraBallDropFromEnemy",
    "Gridcount",
    "StartingBalls",
    "Defence",
};
}  // namespace

std::string_view ToString(UpgradeType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < kUpgradeTypeCount ? kNames[static_cast<size_t>(i)]
                                           : std::string_view("Unknown");
}

std::optional<UpgradeType> UpgradeTypeFromString(std::string_view name) {
    for (int i = 0; i < kUpgradeTypeCount; ++i)
        if (kNames[static_cast<size_t>(i)] == name) return static_cast<UpgradeType>(i);
    return std::nullopt;
}

}  // namespace game
