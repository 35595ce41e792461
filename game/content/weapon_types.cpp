/*
 * Converts the weapon enums to and from text through constexpr tables, so both directions of an
 * enum read the same names. Three tables pair names with values by position, so their order must
 * follow the enum declaration, while Category holds bit flags and is listed as explicit pairs.
 */
#include "game/content/weapon_types.h"

#include "engine/core/enum_names.h"

namespace game {

namespace {
constexpr auto kTierNames = engine::SequentialEnumNames<WeaponTier>({"Normal", "Mid", "Rare"});
constexpr auto kAttackNames =
    engine::SequentialEnumNames<AttackType>({"Closest", "MostHP", "Random"});
constexpr auto kEffectNames = engine::SequentialEnumNames<BulletEffectType>(
    {"None", "Freeze", "Burst", "Pierce", "Boomerang", "Ricochet", "Molotov"});
// None is left out because it has no bit to match; the single-name conversions below handle it
// before they reach this table.
constexpr auto kCategoryNames = engine::MakeEnumNames<Category>({
    {Category::Movement, "Movement"},
    {Category::AoE, "AoE"},
    {Category::Debuff, "Debuff"},
    {Category::Projectile, "Projectile"},
    {Category::Global, "Global"},
    {Category::Control, "Control"},
    {Category::Utility, "Utility"},
    {Category::Buff, "Buff"},
    {Category::Defense, "Defense"},
    {Category::Reload, "Reload"},
    {Category::Summon, "Summon"},
    {Category::Healing, "Healing"},
    {Category::God, "God"},
    {Category::Spinning, "Spinning"},
    {Category::Explosive, "Explosive"},
    {Category::Blunt, "Blunt"},
    {Category::Basic, "Basic"},
});
// A member added to kCategoryMembers without a name above stops the build. Only the counts are
// compared, not the entries.
static_assert(kCategoryNames.size() == std::size(kCategoryMembers));
}  // namespace

// For example, Movement | Debuff is 1 + 4 = 5 and gives "Movement, Debuff".
std::string CategoryUtils::CategoriesToString(Category cats) {
    return kCategoryNames.JoinFlags(cats);
}

std::string_view ToString(WeaponTier tier) {
    return kTierNames.Name(tier);
}
std::string_view ToString(AttackType type) {
    return kAttackNames.Name(type);
}
std::string_view ToString(BulletEffectType type) {
    return kEffectNames.Name(type);
}
// A combination such as AoE | Buff (2 + 128 = 130) equals no single entry and gets the empty
// fallback.
std::string_view ToString(Category category) {
    if (category == Category::None) return "None";
    return kCategoryNames.Name(category, "");
}

std::optional<WeaponTier> WeaponTierFromString(std::string_view name) {
    return kTierNames.Parse(name);
}
std::optional<AttackType> AttackTypeFromString(std::string_view name) {
    return kAttackNames.Parse(name);
}
std::optional<BulletEffectType> BulletEffectTypeFromString(std::string_view name) {
    return kEffectNames.Parse(name);
}
// "None" gives a filled optional holding zero, which callers can tell apart from the empty
// optional of an unknown name.
std::optional<Category> CategoryFromString(std::string_view name) {
    if (name == "None") return Category::None;
    return kCategoryNames.Parse(name);
}

}  // namespace game
