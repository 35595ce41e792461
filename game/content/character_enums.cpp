/*
 * Converts the unit enums to and from their names through constexpr tables, one per enum, so a
 * name is looked up only among its own enum's names: "Melee" is both a weapon and a combat type
 * without conflict.
 */
#include "game/content/character_enums.h"

#include "engine/core/enum_names.h"

namespace game {

namespace {
// Names are matched to values by position, so the order must follow the enum: Kunai is 8 and
// stands ninth. A new weapon needs its name at the same place here.
constexpr auto kWeaponNames = engine::SequentialEnumNames<WeaponType>({
    "Arrow",  "Bullet",  "Boomerang", "Darts",   "Harpoon",      "IceBall",  "Javeline", "Knife",
    "Kunai",  "Moltovo", "NinjaStar", "Rocket",  "SawBlade",     "Spear",    "Stone",    "Melee",
    "Armor",  "Axe",     "Ball",      "Blades",  "Bomb",         "Bone",     "Bottles",  "Gloves",
    "Hammer", "Medkit",  "Nuke",      "Potion",  "Screwdrive",   "Sharpers", "Shield",   "Stick",
    "Sword",  "TNT",     "Thrower",   "Torpedo", "WoodenHammer", "UZI",
});
// Catches a forgotten or extra name when compiling, but not two names swapped.
static_assert(kWeaponNames.size() == kWeaponTypeCount);
constexpr auto kStateNames =
    engine::SequentialEnumNames<CharacterState>({"Idle", "Move", "Attack", "Dead"});
constexpr auto kCombatNames = engine::SequentialEnumNames<CombatType>({"Melee", "Shooter"});
constexpr auto kTeamNames = engine::SequentialEnumNames<CharacterTeam>({"Player", "Enemy"});
}  // namespace

std::string_view ToString(CharacterState state) {
    return kStateNames.Name(state);
}

std::string_view ToString(CombatType type) {
    return kCombatNames.Name(type);
}

std::string_view ToString(WeaponType type) {
    return kWeaponNames.Name(type);
}

std::optional<CombatType> CombatTypeFromString(std::string_view name) {
    return kCombatNames.Parse(name);
}

std::optional<WeaponType> WeaponTypeFromString(std::string_view name) {
    return kWeaponNames.Parse(name);
}

std::optional<CharacterTeam> CharacterTeamFromString(std::string_view name) {
    return kTeamNames.Parse(name);
}

}  // namespace game
