// Unit vocabulary shared by troop definitions, stat blocks, units and the weapon code. The side
// (CharacterTeam) and the unit kind (CharacterType) live with the registries in game/match.
// Integer values are stable: they index tables and appear in authored data.
#pragma once

#include <optional>
#include <string_view>

#include "game/core/character_team.h"

namespace game {

enum class CharacterState { Idle = 0, Move = 1, Attack = 2, Dead = 3 };

enum class CombatType { Melee = 0, Shooter = 1 };

// The weapon a shooter fires; its value is the weapon's index in the weapon catalogue.
enum class WeaponType {
    Arrow = 0,
    Bullet = 1,
    Boomerang = 2,
    Darts = 3,
    Harpoon = 4,
    IceBall = 5,
    Javeline = 6,
    Knife = 7,
    Kunai = 8,
    Moltovo = 9,
    NinjaStar = 10,
    Rocket = 11,
    SawBlade = 12,
    Spear = 13,
    Stone = 14,
    Melee = 15,
    Armor = 16,
    Axe = 17,
    Ball = 18,
    Blades = 19,
    Bomb = 20,
    Bone = 21,
    Bottles = 22,
    Gloves = 23,
    Hammer = 24,
    Medkit = 25,
    Nuke = 26,
    Potion = 27,
    Screwdrive = 28,
    Sharpers = 29,
    Shield = 30,
    Stick = 31,
    Sword = 32,
    TNT = 33,
    Thrower = 34,
    Torpedo = 35,
    WoodenHammer = 36,
    UZI = 37,
};

inline constexpr int kWeaponTypeCount = 38;

std::string_view ToString(CharacterState state);
std::string_view ToString(CombatType type);
std::string_view ToString(WeaponType type);
std::optional<CombatType> CombatTypeFromString(std::string_view name);
std::optional<WeaponType> WeaponTypeFromString(std::string_view name);
std::optional<CharacterTeam> CharacterTeamFromString(std::string_view name);

}  // namespace game
