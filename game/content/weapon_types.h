// The weapon vocabulary beside WeaponType: tiers, how a shooter picks its shot's target, what a
// projectile does on impact, and the category bit flags with their display string. Integer
// values are stable: they appear in authored data and in saved keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

enum class WeaponTier { Normal = 0, Mid = 1, Rare = 2 };

enum class AttackType { Closest = 0, MostHP = 1, Random = 2 };

enum class BulletEffectType {
    None = 0,
    Freeze = 1,
    Burst = 2,
    Pierce = 3,
    Boomerang = 4,
    Ricochet = 5,
    Molotov = 6,
};

enum class Category : uint32_t {
    None = 0,
    Movement = 1,
    AoE = 2,
    Debuff = 4,
    Projectile = 8,
    Global = 16,
    Control = 32,
    Utility = 64,
    Buff = 128,
    Defense = 256,
    Reload = 512,
    Summon = 1024,
    Healing = 2048,
    God = 4096,
    Spinning = 8192,
    Explosive = 16384,
    Blunt = 32768,
    Basic = 65536,
};

inline constexpr Category operator|(Category a, Category b) {
    return static_cast<Category>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
inline constexpr Category operator&(Category a, Category b) {
    return static_cast<Category>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}

// Every member other than None, in declaration order.
inline constexpr Category kCategoryMembers[] = {
    Category::Movement, Category::AoE,      Category::Debuff,    Category::Projectile,
    Category::Global,   Category::Control,  Category::Utility,   Category::Buff,
    Category::Defense,  Category::Reload,   Category::Summon,    Category::Healing,
    Category::God,      Category::Spinning, Category::Explosive, Category::Blunt,
    Category::Basic,
};

struct CategoryUtils {
    // "" for None; otherwise the members whose bits are all set, in declaration order, joined
    // by ", ".
    static std::string CategoriesToString(Category cats);
};

std::string_view ToString(WeaponTier tier);
std::string_view ToString(AttackType type);
std::string_view ToString(BulletEffectType type);
std::string_view ToString(Category category);  // a single member's name; "" otherwise
std::optional<WeaponTier> WeaponTierFromString(std::string_view name);
std::optional<AttackType> AttackTypeFromString(std::string_view name);
std::optional<BulletEffectType> BulletEffectTypeFromString(std::string_view name);
std::optional<Category> CategoryFromString(std::string_view name);

}  // namespace game
