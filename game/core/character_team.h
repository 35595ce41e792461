// The side a combatant fights for and the unit kinds, shared by the registries, the level skins
// and every combat class. Values are stable: they index tables and appear in saved data.
#pragma once

#include <optional>
#include <string_view>

namespace game {

enum class CharacterTeam { Player = 0, Enemy = 1 };

enum class CharacterType {
    Melee = 0,
    Shooter = 1,
    Giant = 2,
    MeleeMid = 3,
    ShooterMid = 4,
    BossMelee = 5,
    BossArcher = 6,
    MegaBoss = 7,
    MegaBossArcher = 8,
    FlyingTroop = 9,
};

inline constexpr int kCharacterTypeCount = 10;

std::string_view ToString(CharacterTeam team);
std::string_view ToString(CharacterType type);
std::optional<CharacterType> CharacterTypeFromString(std::string_view name);

}  // namespace game
