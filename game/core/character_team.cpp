#include "game/core/character_team.h"

#include <array>

namespace game {

namespace {
constexpr std::array<std::string_view, kCharacterTypeCount> kTypeNames = {
    "Melee",     "Shooter",    "Giant",    "MeleeMid",       "ShooterMid",
    "BossMelee", "BossArcher", "MegaBoss", "MegaBossArcher", "FlyingTroop",
};
}  // namespace

std::string_view ToString(CharacterTeam team) {
    return team == CharacterTeam::Player ? "Player" : "Enemy";
}

std::string_view ToString(CharacterType type) {
    int i = static_cast<int>(type);
    return i >= 0 && i < kCharacterTypeCount ? kTypeNames[i] : std::string_view("Unknown");
}

std::optional<CharacterType> CharacterTypeFromString(std::string_view name) {
    for (int i = 0; i < kCharacterTypeCount; ++i)
        if (kTypeNames[i] == name) return static_cast<CharacterType>(i);
    return std::nullopt;
}

}  // namespace game
