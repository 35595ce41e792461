#include "game/content/weapon_types.h"

#include <array>

namespace game {

namespace {
constexpr std::array<std::string_view, 3> kTierNames = {"Normal", "Mid", "Rare"};
constexpr std::array<std::string_view, 3> kAttackNames = {"Closest", "MostHP", "Random"};
constexpr std::array<std::string_view, 7> kEffectNames = {
    "None", "Freeze", "Burst", "Pierce", "Boomerang", "Ricochet", "Molotov"};
constexpr std::array<std::string_view, 17> kCategoryNames = {
    "Movement", "AoE",      "Debuff",    "Projectile", "Global", "Control",
    "Utility",  "Buff",     "Defense",   "Reload",     "Summon", "Healing",
    "God",      "Spinning", "Explosive", "Blunt",      "Basic"};

template <size_t N>
std::string_view Name(const std::array<std::string_view, N>& names, int i) {
    return i >= 0 && i < static_cast<int>(N) ? names[static_cast<size_t>(i)]
                                             : std::string_view("Unknown");
}

template <typename E, size_t N>
std::optional<E> Parse(const std::array<std::string_view, N>& names, std::string_view name) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}
}  // namespace

std::string CategoryUtils::CategoriesToString(Category cats) {
    std::string out;
    const auto bits = static_cast<uint32_t>(cats);
    for (size_t i = 0; i < std::size(kCategoryMembers); ++i) {
        const auto m = static_cast<uint32_t>(kCategoryMembers[i]);
        if ((bits & m) != m) continue;
        if (!out.empty()) out += ", ";
        out += kCategoryNames[i];
    }
    return out;
}

std::string_view ToString(WeaponTier tier) {
    return Name(kTierNames, static_cast<int>(tier));
}
std::string_view ToString(AttackType type) {
    return Name(kAttackNames, static_cast<int>(type));
}
std::string_view ToString(BulletEffectType type) {
    return Name(kEffectNames, static_cast<int>(type));
}
std::string_view ToString(Category category) {
    for (size_t i = 0; i < std::size(kCategoryMembers); ++i)
        if (kCategoryMembers[i] == category) return kCategoryNames[i];
    return category == Category::None ? std::string_view("None") : std::string_view();
}

std::optional<WeaponTier> WeaponTierFromString(std::string_view name) {
    return Parse<WeaponTier>(kTierNames, name);
}
std::optional<AttackType> AttackTypeFromString(std::string_view name) {
    return Parse<AttackType>(kAttackNames, name);
}
std::optional<BulletEffectType> BulletEffectTypeFromString(std::string_view name) {
    return Parse<BulletEffectType>(kEffectNames, name);
}
std::optional<Category> CategoryFromString(std::string_view name) {
    if (name == "None") return Category::None;
    for (size_t i = 0; i < kCategoryNames.size(); ++i)
        if (kCategoryNames[i] == name) return kCategoryMembers[i];
    return std::nullopt;
}

}  // namespace game
