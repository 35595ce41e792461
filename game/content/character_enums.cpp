#include "game/content/character_enums.h"

#include <array>

namespace game {

namespace {
constexpr std::array<std::string_view, kWeaponTypeCount> kWeaponNames = {
    "Arrow",  "Bullet",  "Boomerang", "Darts",   "Harpoon",      "IceBall",  "Javeline", "Knife",
    "Kunai",  "Moltovo", "NinjaStar", "Rocket",  "SawBlade",     "Spear",    "Stone",    "Melee",
    "Armor",  "Axe",     "Ball",      "Blades",  "Bomb",         "Bone",     "Bottles",  "Gloves",
    "Hammer", "Medkit",  "Nuke",      "Potion",  "Screwdrive",   "Sharpers", "Shield",   "Stick",
    "Sword",  "TNT",     "Thrower",   "Torpedo", "WoodenHammer", "UZI",
};
constexpr std::array<std::string_view, 4> kStateNames = {"Idle", "Move", "Attack", "Dead"};
constexpr std::array<std::string_view, 2> kCombatNames = {"Melee", "Shooter"};
}  // namespace

std::string_view ToString(CharacterState state) {
    int i = static_cast<int>(state);
    return i >= 0 && i < 4 ? kStateNames[i] : std::string_view("Unknown");
}

std::string_view ToString(CombatType type) {
    int i = static_cast<int>(type);
    return i >= 0 && i < 2 ? kCombatNames[i] : std::string_view("Unknown");
}

std::string_view ToString(WeaponType type) {
    int i = static_cast<int>(type);
    return i >= 0 && i < kWeaponTypeCount ? kWeaponNames[i] : std::string_view("Unknown");
}

std::optional<CombatType> CombatTypeFromString(std::string_view name) {
    for (int i = 0; i < 2; ++i)
        if (kCombatNames[i] == name) return static_cast<CombatType>(i);
    return std::nullopt;
}

std::optional<WeaponType> WeaponTypeFromString(std::string_view name) {
    for (int i = 0; i < kWeaponTypeCount; ++i)
        if (kWeaponNames[i] == name) return static_cast<WeaponType>(i);
    return std::nullopt;
}

std::optional<CharacterTeam> CharacterTeamFromString(std::string_view name) {
    if (name == "Player") return CharacterTeam::Player;
    if (name == "Enemy") return CharacterTeam::Enemy;
    return std::nullopt;
}

}  // namespace game
