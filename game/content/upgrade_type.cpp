/*
 * Converts UpgradeType values to and from text through one compile-time table, so both directions
 * share the same spelling; parsing returns an optional because a text may match no entry.
 */
#include "game/content/upgrade_type.h"

#include "engine/core/enum_names.h"

namespace game {

namespace {
// Entries follow the enum's values: "Heal" stands second because its value is 1.
constexpr auto kNames = engine::SequentialEnumNames<UpgradeType>({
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
});
// Stops the build when table and count differ in size; swapped names still compile.
static_assert(kNames.size() == kUpgradeTypeCount);
}  // namespace

std::string_view ToString(UpgradeType type) {
    return kNames.Name(type);
}

std::optional<UpgradeType> UpgradeTypeFromString(std::string_view name) {
    return kNames.Parse(name);
}

}  // namespace game
