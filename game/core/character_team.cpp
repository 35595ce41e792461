/*
 * Maps teams and unit kinds to their names, and unit kinds back from text, with one positional
 * table whose order must follow CharacterType.
 */
#include "game/core/character_team.h"

#include "engine/core/enum_names.h"

namespace game {

namespace {
constexpr auto kTypeNames = engine::SequentialEnumNames<CharacterType>({
    "Melee",
    "Shooter",
    "Giant",
    "MeleeMid",
    "ShooterMid",
    "BossMelee",
    "BossArcher",
    "MegaBoss",
    "MegaBossArcher",
    "FlyingTroop",
});
// Ties the table to kCharacterTypeCount, so a changed count without a matching name stops the
// build.
static_assert(kTypeNames.size() == kCharacterTypeCount);
}  // namespace

std::string_view ToString(CharacterTeam team) {
    // Every side that is not the player's is the enemy's.
    return team == CharacterTeam::Player ? "Player" : "Enemy";
}

std::string_view ToString(CharacterType type) {
    return kTypeNames.Name(type);
}

std::optional<CharacterType> CharacterTypeFromString(std::string_view name) {
    return kTypeNames.Parse(name);
}

}  // namespace game
