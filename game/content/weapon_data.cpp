/*
 * Holds the weapon records, their lookup and the player's lasting weapon progress. Load parses a
 * file into a WeaponsDataAll whose slots are indexed by WeaponType, with empty slots for types
 * that have no record; GetWeaponData and HasWeaponData depend on that layout. AutoFillValues can
 * overwrite a record's combat numbers from a built-in table. Unlocks and permanent attack boosts
 * go through the save store under keys built from enum values, while temporary boosts live only in
 * memory.
 */
#include "game/content/weapon_data.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "game/content/content_reader.h"
#include "game/core/save_store.h"

namespace game {

namespace {

// Rows in RowFor are filled by position, so reordering these fields would silently shift numbers
// between them.
struct FillRow {
    WeaponTier tier;
    float damage, reload, cooldown;
    int speed, price;
    float extra;  // NaN: leave ExtraStat as it was
    bool trajectory, rotate;
    BulletEffectType effect;
};

// NaN is unequal even to itself, so this marker has to be tested with std::isnan, not with ==.
constexpr float kKeep = NAN;

FillRow RowFor(WeaponType t) {
    using W = WeaponType;
    using E = BulletEffectType;
    using T = WeaponTier;
    switch (t) {
        case W::Arrow:
            return {T::Normal, 20, 2, 0.31f, 17, 10, kKeep, true, false, E::None};
        case W::Bullet:
            return {T::Normal, 26, 2, 0.22f, 23, 10, kKeep, false, false, E::None};
        case W::Boomerang:
            return {T::Mid, 46, 3, 1.3f, 11, 37, kKeep, true, true, E::None};
        case W::Darts:
            return {T::Normal, 18, 2, 0.28f, 28, 18, kKeep, false, false, E::None};
        case W::Harpoon:
            return {T::Mid, 52, 4, 1.6f, 9, 42, kKeep, true, false, E::None};
        case W::IceBall:
            return {T::Mid, 34, 4, 2.3f, 11, 36, 3, true, true, E::Freeze};
        case W::Javeline:
            return {T::Mid, 58, 3, 1.05f, 21, 43, kKeep, true, false, E::None};
        case W::Knife:
            return {T::Normal, 19, 3, 0.45f, 14, 16, kKeep, true, true, E::None};
        case W::Kunai:
            return {T::Normal, 24, 2, 0.33f, 20, 14, kKeep, true, true, E::None};
        case W::Moltovo:
            return {T::Mid, 68, 4, 1.8f, 8, 48, 3, true, true, E::Molotov};
        case W::NinjaStar:
            return {T::Normal, 27, 2, 0.23f, 27, 25, kKeep, false, true, E::Ricochet};
        case W::Rocket:
            return {T::Rare, 110, 5, 2.8f, 9, 85, 10, true, false, E::Burst};
        case W::SawBlade:
            return {T::Mid, 82, 4, 1.3f, 15, 58, kKeep, true, true, E::None};
        case W::Spear:
            return {T::Mid, 66, 3, 1.4f, 15, 52, kKeep, true, false, E::None};
        case W::Stone:
            return {T::Normal, 16, 2, 0.4f, 8, 12, kKeep, true, true, E::None};
        case W::Melee:
            return {T::Normal, 32, 1, 0, 0, 18, kKeep, false, false, E::None};
        // A type without a row of its own gets these plain values instead of an error.
        default:
            return {T::Normal, 10, 2, 0.3f, 10, 10, kKeep, false, false, E::None};
    }
}

// The effect's number must mean something for the effect it goes with.
void CheckExtraStat(const engine::JsonReader& r, const WeaponData& w) {
    // With lowOpen set, `lo` itself is refused; `hi` is always allowed.
    struct Range {
        float lo, hi;
        bool lowOpen;
        const char* what;
    };
    // Used for effects without a case below. The empty text selects the shorter message at the
    // end.
    Range range{0.0f, bounds::kDistance, false, ""};
    switch (w.effectType) {
        case BulletEffectType::Freeze:
            range = {0.0f, 60.0f, true, "seconds frozen"};
            break;
        case BulletEffectType::Burst:
            range = {0.0f, bounds::kRadius, true, "the blast radius"};
            break;
        case BulletEffectType::Pierce:
            range = {1.0f, 100.0f, false, "the targets passed through"};
            break;
        case BulletEffectType::Ricochet:
            range = {1.0f, 3.0f, false, "the bounces, at most three"};
            break;
        case BulletEffectType::Molotov:
            range = {0.0f, 60.0f, false, "seconds of fire"};
            break;
        default:
            break;
    }
    const float v = w.ExtraStat;
    // A Freeze of 0 fails because its low end is open, while a Molotov of 0 passes. Ricochet
    // accepts 3 and refuses 4. NaN fails both comparisons and is refused for every effect.
    const bool ok = (range.lowOpen ? v > range.lo : v >= range.lo) && v <= range.hi;
    if (ok) return;
    // Points the error at something that is in the file. A Burst weapon without ExtraStat fails on
    // the default 0, so the message names effectType, the field that made the number necessary.
    const std::string field = r.Has("ExtraStat") ? "ExtraStat" : "effectType";
    if (*range.what)
        r.Fail(field,
               fmt::format("ExtraStat is {} for the {} effect and must be {} {} and at "
                           "most {}, got {}",
                           range.what, ToString(w.effectType), range.lowOpen ? "above" : "at least",
                           engine::FormatNumber(range.lo), engine::FormatNumber(range.hi),
                           engine::FormatNumber(v)));
    r.Fail(field, fmt::format("must be 0..{}, got {}", engine::FormatNumber(range.hi),
                              engine::FormatNumber(v)));
}

// None is added by hand because kCategoryMembers does not supply it; LoadPermanentBoosts treats it
// separately for the same reason.
std::vector<std::string_view> CategoryNames() {
    std::vector<std::string_view> names = {"None"};
    for (Category c : kCategoryMembers)
        names.push_back(ToString(c));
    return names;
}

// Does nothing when there is no save store.
void FlushStore() {
    if (auto* s = SaveStore()) s->Flush();
}

}  // namespace

// Levels count from 1 and are clamped to the list: with three sprites, level 5 shows the third and
// level 0 the first. An empty list must return early, since clamp needs its upper bound not to be
// below the lower one.
std::string WeaponData::CurrentGearSprite(int level) const {
    if (GearSprites.empty()) return {};
    const int i = std::clamp(level - 1, 0, static_cast<int>(GearSprites.size()) - 1);
    return GearSprites[static_cast<size_t>(i)];
}

// Unlike CurrentGearSprite this does not clamp: a level outside the list gives an empty string.
std::string WeaponData::currentWeaponSprite(int level) const {
    const int i = level - 1;
    if (i < 0 || i >= static_cast<int>(BulletSprites.size())) return {};
    return BulletSprites[static_cast<size_t>(i)];
}

// Replaces the record's numbers with the row for its current weaponType, so that field must be
// right beforehand. Knockback and attackType are reset to fixed values, as the table has no column
// for them. Sprites, categories and WeaponCount are left alone.
void WeaponData::AutoFillValues() {
    effectType = BulletEffectType::None;
    trajactory = false;
    Rotate = false;
    Knockback = 0;
    attackType = AttackType::Closest;
    const FillRow row = RowFor(weaponType);
    weaponTier = row.tier;
    damageAmount = row.damage;
    ReloadCount = row.reload;
    cooldownTime = row.cooldown;
    Speeed = row.speed;
    Price = row.price;
    // Rows marked kKeep preserve the record's own ExtraStat; an IceBall is set to 3.
    if (!std::isnan(row.extra)) ExtraStat = row.extra;
    trajactory = row.trajectory;
    Rotate = row.rotate;
    effectType = row.effect;
}

// Optional fields fall back to a default, and a value that breaks a rule ends the parse through
// Fail.
WeaponData WeaponData::Parse(const engine::JsonReader& r, const engine::SpriteIds& sprites) {
    r.RejectUnknown({"GearSprites", "BulletSprites", "damageAmount", "ReloadCount", "cooldownTime",
                     "Speeed", "Price", "ExtraStat", "Knockback", "WeaponCount", "attackType",
                     "weaponType", "categories", "weaponTier", "trajactory", "Rotate",
                     "effectType"});
    using namespace bounds;
    WeaponData w;
    // A missing field gives an empty list, which both sprite getters answer with an empty string.
    auto spriteList = [&](std::string_view field) {
        std::vector<std::string> out;
        if (r.Has(field))
            for (const engine::JsonReader& e : r.Array(field).Elements())
                out.push_back(sprites.Read(e));
        return out;
    };
    w.GearSprites = spriteList("GearSprites");
    w.BulletSprites = spriteList("BulletSprites");
    w.damageAmount = r.OptionalRange("damageAmount", 0.0f, 0.0f, kHealth);
    w.ReloadCount = r.OptionalRange("ReloadCount", 0.0f, 0.0f, static_cast<float>(kCount));
    w.cooldownTime = r.OptionalRange("cooldownTime", 0.0f, 0.0f, kSeconds);
    w.Speeed = r.OptionalRange("Speeed", 0, 0, kCount);
    w.Price = r.OptionalRange("Price", 0, 0, kPrice);
    // Read without limits, because the allowed range depends on effectType, which is read further
    // down.
    w.ExtraStat = r.Optional("ExtraStat", 0.0f);
    w.Knockback = r.OptionalRange("Knockback", 0.0f, 0.0f, kRadius);
    w.WeaponCount = r.OptionalRange("WeaponCount", 1, 0, kCount);
    w.attackType = ReadEnum(r, "attackType", w.attackType, 3);
    w.weaponType = ReadEnum(r, "weaponType", w.weaponType, kWeaponTypeCount);
    if (r.Has("categories")) {
        const engine::JsonReader list = r.Array("categories");
        const std::vector<std::string_view> names = CategoryNames();
        // Each listed name is merged into one combined Category value. The dereference of `c`
        // relies on Fail not returning for an unknown name.
        for (size_t i = 0; i < list.Size(); ++i) {
            const std::string name = list.At(i).As<std::string>();
            auto c = CategoryFromString(name);
            if (!c) list.At(i).Fail(engine::UnknownNameProblem("category", name, names));
            w.categories = w.categories | *c;
        }
    }
    w.weaponTier = ReadEnum(r, "weaponTier", w.weaponTier, 3);
    w.trajactory = r.Optional("trajactory", false);
    w.Rotate = r.Optional("Rotate", false);
    w.effectType = ReadEnum(r, "effectType", w.effectType, 7);
    // Has to follow the reads of both ExtraStat and effectType, as it judges one by the other.
    CheckExtraStat(r, w);
    // A boomerang comes back along its arc; a straight flight has none to return on.
    if (w.effectType == BulletEffectType::Boomerang && !w.trajactory)
        r.Fail("trajactory", "must be true for the Boomerang effect (the return needs the arc)");
    return w;
}

// Returns a pointer into `weapons`, which stops being valid if the vector reallocates or the slot
// is cleared. Callers must handle null, which comes with a logged warning; HasWeaponData asks the
// same question silently.
const WeaponData* WeaponsDataAll::GetWeaponData(WeaponType type) const {
    if (HasWeaponData(type)) return &*weapons[static_cast<size_t>(type)];
    engine::Log::Warn(
        fmt::format("WeaponData for {} not found in WeaponsDataAll.", ToString(type)));
    return nullptr;
}

// The range test comes before the slot is read, so a type beyond a short list counts as having no
// record.
bool WeaponsDataAll::HasWeaponData(WeaponType type) const {
    const int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(weapons.size()) &&
           weapons[static_cast<size_t>(i)].has_value();
}

// Each record is filled by its own weaponType, not its slot, so FixWeaponTypes must run first if
// the two might differ.
void WeaponsDataAll::AutoFillAllWeaponData() {
    for (auto& w : weapons)
        if (w) w->AutoFillValues();
}

// Restores the rule that slot i holds type i by changing the records, not by moving them. Slots
// beyond the known types are not touched.
void WeaponsDataAll::FixWeaponTypes() {
    const size_t n = std::min(weapons.size(), static_cast<size_t>(kWeaponTypeCount));
    for (size_t i = 0; i < n; ++i)
        if (weapons[i]) weapons[i]->weaponType = static_cast<WeaponType>(i);
}

// Empty slots go last and count as equal to each other, which keeps the ordering valid for
// stable_sort. Records behind a gap therefore move to lower indexes.
void WeaponsDataAll::SortByWeaponType() {
    std::stable_sort(weapons.begin(), weapons.end(), [](const auto& a, const auto& b) {
        if (!a || !b) return a.has_value() && !b.has_value();
        return static_cast<int>(a->weaponType) < static_cast<int>(b->weaponType);
    });
}

// Returns a copy of the list. The lookup needs the exact key, so a combined category is not split
// into its members.
std::vector<const WeaponData*> WeaponsDataAll::GetWeaponsByCategory(Category c) const {
    auto it = categoryLookup.find(c);
    return it == categoryLookup.end() ? std::vector<const WeaponData*>{} : it->second;
}

// Adds to what is already there: 10 and then 5 leaves 15, and a category not seen before starts at
// 0. A permanent boost is written to the save at once. The method is const although it changes the
// boost maps.
void WeaponsDataAll::IncreaseAttackPercent(Category c, float pct, bool permanent) const {
    auto& map = permanent ? permanentAttackBoosts : tempAttackBoosts;
    map[c] += pct;
    if (permanent) SavePermanentBoost(c);
}

// Uses find rather than [], so asking about a category without boosts adds no entry to the maps.
float WeaponsDataAll::GetTotalAttackPercent(Category c) const {
    float total = 0;
    if (auto it = permanentAttackBoosts.find(c); it != permanentAttackBoosts.end())
        total += it->second;
    if (auto it = tempAttackBoosts.find(c); it != tempAttackBoosts.end()) total += it->second;
    return total;
}

// Clears first, so boosts from an earlier load do not survive, even when no store is available.
// Only categories with a saved key get an entry; temporary boosts are not affected.
void WeaponsDataAll::LoadPermanentBoosts() const {
    permanentAttackBoosts.clear();
    engine::KeyValueStore* store = SaveStore();
    if (!store) return;
    auto load = [&](Category c) {
        const std::string key = PrefKey(c);
        if (store->HasKey(key)) permanentAttackBoosts[c] = store->GetFloat(key, 0.0f);
    };
    load(Category::None);
    for (Category c : kCategoryMembers)
        load(c);
}

// Saves the accumulated total, not the last increase, so saving twice does no harm.
void WeaponsDataAll::SavePermanentBoost(Category c) const {
    auto it = permanentAttackBoosts.find(c);
    prefs::SetFloat(PrefKey(c), it == permanentAttackBoosts.end() ? 0.0f : it->second);
    FlushStore();
}

// The number in the key is the enum's value. Renumbering Category would detach existing saves from
// their boosts, and the same holds for WeaponType in WeaponKey.
std::string WeaponsDataAll::PrefKey(Category c) {
    return fmt::format("CategoryAttack_{}", static_cast<uint32_t>(c));
}

std::string WeaponsDataAll::WeaponKey(WeaponType t) {
    return fmt::format("WeaponUnlocked_{}", static_cast<int>(t));
}

// A weapon that was never saved reads as 0 and is locked; only exactly 1 counts as unlocked.
bool WeaponsDataAll::IsWeaponUnlocked(WeaponType t) {
    return prefs::GetInt(WeaponKey(t), 0) == 1;
}

void WeaponsDataAll::UnlockWeapon(WeaponType t) {
    prefs::SetInt(WeaponKey(t), 1);
    FlushStore();
}

// Counts slots, not weapons: with a count of 3 and an empty second slot, two weapons are unlocked.
// Counts outside the list are clamped.
void WeaponsDataAll::UnlockWeapons(int count) const {
    const int n = std::clamp(count, 0, static_cast<int>(weapons.size()));
    for (int i = 0; i < n; ++i)
        if (const auto& w = weapons[static_cast<size_t>(i)]) UnlockWeapon(w->weaponType);
}

// Applies the starting weapons once per save. The flag is set after the unlocks, so a run cut
// short repeats them next time, which is harmless because unlocking again writes the same 1. Once
// it is set, later additions to initialUnlockedWeapons do not reach that save.
void WeaponsDataAll::EnsureInitialUnlocks() const {
    if (prefs::GetInt("WeaponDefaultsApplied", 0) == 1) return;
    for (WeaponType t : initialUnlockedWeapons)
        UnlockWeapon(t);
    prefs::SetInt("WeaponDefaultsApplied", 1);
    FlushStore();
}

WeaponsDataAll WeaponsDataAll::Parse(const engine::JsonReader& r,
                                     const engine::SpriteIds& sprites) {
    r.RejectUnknown({"initialUnlockedWeapons", "weapons"});
    WeaponsDataAll all;
    if (r.Has("initialUnlockedWeapons")) {
        const engine::JsonReader list = r.Array("initialUnlockedWeapons");
        for (size_t i = 0; i < list.Size(); ++i)
            all.initialUnlockedWeapons.push_back(EnumAt<WeaponType>(list.At(i), kWeaponTypeCount));
    }
    const engine::JsonReader list = r.Array("weapons");
    // Besides limiting the size, this makes the cast of the index to WeaponType below valid for
    // each record.
    if (list.Size() > static_cast<size_t>(kWeaponTypeCount))
        list.Fail(fmt::format("has {} records, at most {} weapon types exist", list.Size(),
                              kWeaponTypeCount));
    for (size_t i = 0; i < list.Size(); ++i) {
        const engine::JsonReader item = list.At(i);
        // A null keeps its place as an empty slot; skipping it would shift the later records onto
        // the wrong types.
        if (item.Json().is_null()) {
            all.weapons.emplace_back();
            continue;
        }
        WeaponData w = WeaponData::Parse(item, sprites);
        const auto expected = static_cast<WeaponType>(i);
        // A record may leave its type out and take it from its position, but a type it does state
        // must match: the record at index 2 can only be type 2.
        if (!item.Has("weaponType")) w.weaponType = expected;
        if (w.weaponType != expected)
            item.Fail("weaponType",
                      fmt::format("must be {} (the record's index)", ToString(expected)));
        all.weapons.emplace_back(std::move(w));
    }
    return all;
}

// The sprite ids are gathered once and shared by all records. On success the parsed value is moved
// into a shared pointer; on failure the error text is passed on unchanged.
engine::DataResult<std::shared_ptr<WeaponsDataAll>> WeaponsDataAll::Load(
    const engine::DataDir& data, std::string_view file) {
    const engine::SpriteIds sprites = engine::SpriteIds::Of(data);
    auto parsed = data.Load(file, [&](const engine::JsonReader& r) { return Parse(r, sprites); });
    if (!parsed) return engine::DataResult<std::shared_ptr<WeaponsDataAll>>::Fail(parsed.Error());
    return std::make_shared<WeaponsDataAll>(std::move(*parsed));
}

}  // namespace game
