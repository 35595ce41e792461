#include "game/content/weapon_data.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "game/core/save_store.h"

namespace game {

namespace {

struct FillRow {
    WeaponTier tier;
    float damage, reload, cooldown;
    int speed, price;
    float extra;  // NaN: leave ExtraStat as it was
    bool trajectory, rotate;
    BulletEffectType effect;
};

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
        default:
            return {T::Normal, 10, 2, 0.3f, 10, 10, kKeep, false, false, E::None};
    }
}

template <typename E, typename F>
E ParseEnum(const engine::JsonReader& r, std::string_view field, E fallback, F fromString) {
    if (!r.Has(field)) return fallback;
    const std::string name = r.Require<std::string>(field);
    if (auto v = fromString(name)) return *v;
    r.Fail(field, "unknown value \"" + name + "\"");
}

void RejectUnknown(const engine::JsonReader& r, std::initializer_list<std::string_view> known) {
    if (!r.IsObject()) r.Fail("must be an object");
    for (const std::string& k : r.Keys())
        if (std::find(known.begin(), known.end(), k) == known.end()) r.Fail(k, "unknown field");
}

void FlushStore() {
    if (auto* s = SaveStore()) s->Flush();
}

}  // namespace

std::string WeaponData::CurrentGearSprite(int level) const {
    if (GearSprites.empty()) return {};
    const int i = std::clamp(level - 1, 0, static_cast<int>(GearSprites.size()) - 1);
    return GearSprites[static_cast<size_t>(i)];
}

std::string WeaponData::currentWeaponSprite(int level) const {
    const int i = level - 1;
    if (i < 0 || i >= static_cast<int>(BulletSprites.size())) return {};
    return BulletSprites[static_cast<size_t>(i)];
}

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
    if (!std::isnan(row.extra)) ExtraStat = row.extra;
    trajactory = row.trajectory;
    Rotate = row.rotate;
    effectType = row.effect;
}

WeaponData WeaponData::Parse(const engine::JsonReader& r) {
    RejectUnknown(
        r, {"GearSprites", "BulletSprites", "damageAmount", "ReloadCount", "cooldownTime", "Speeed",
            "Price", "ExtraStat", "Knockback", "WeaponCount", "attackType",
            "weaponType", "categories", "weaponTier", "trajactory", "Rotate", "effectType"});
    WeaponData w;
    w.GearSprites = r.Optional<std::vector<std::string>>("GearSprites", {});
    w.BulletSprites = r.Optional<std::vector<std::string>>("BulletSprites", {});
    w.damageAmount = r.Optional("damageAmount", 0.0f);
    w.ReloadCount = r.Optional("ReloadCount", 0.0f);
    w.cooldownTime = r.Optional("cooldownTime", 0.0f);
    w.Speeed = r.Optional("Speeed", 0);
    w.Price = r.Optional("Price", 0);
    w.ExtraStat = r.Optional("ExtraStat", 0.0f);
    w.Knockback = r.Optional("Knockback", 0.0f);
    w.WeaponCount = r.Optional("WeaponCount", 1);
    w.attackType = ParseEnum(r, "attackType", w.attackType, AttackTypeFromString);
    w.weaponType = ParseEnum(r, "weaponType", w.weaponType, WeaponTypeFromString);
    if (r.Has("categories")) {
        const engine::JsonReader list = r.Array("categories");
        for (size_t i = 0; i < list.Size(); ++i) {
            const std::string name = list.At(i).As<std::string>();
            auto c = CategoryFromString(name);
            if (!c) list.At(i).Fail("unknown category \"" + name + "\"");
            w.categories = w.categories | *c;
        }
    }
    w.weaponTier = ParseEnum(r, "weaponTier", w.weaponTier, WeaponTierFromString);
    w.trajactory = r.Optional("trajactory", false);
    w.Rotate = r.Optional("Rotate", false);
    w.effectType = ParseEnum(r, "effectType", w.effectType, BulletEffectTypeFromString);
    return w;
}

const WeaponData* WeaponsDataAll::GetWeaponData(WeaponType type) const {
    if (HasWeaponData(type)) return &*weapons[static_cast<size_t>(type)];
    engine::Log::Warn(
        fmt::format("WeaponData for {} not found in WeaponsDataAll.", ToString(type)));
    return nullptr;
}

bool WeaponsDataAll::HasWeaponData(WeaponType type) const {
    const int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(weapons.size()) &&
           weapons[static_cast<size_t>(i)].has_value();
}

void WeaponsDataAll::AutoFillAllWeaponData() {
    for (auto& w : weapons)
        if (w) w->AutoFillValues();
}

void WeaponsDataAll::FixWeaponTypes() {
    const size_t n = std::min(weapons.size(), static_cast<size_t>(kWeaponTypeCount));
    for (size_t i = 0; i < n; ++i)
        if (weapons[i]) weapons[i]->weaponType = static_cast<WeaponType>(i);
}

void WeaponsDataAll::SortByWeaponType() {
    std::stable_sort(weapons.begin(), weapons.end(), [](const auto& a, const auto& b) {
        if (!a || !b) return a.has_value() && !b.has_value();
        return static_cast<int>(a->weaponType) < static_cast<int>(b->weaponType);
    });
}

std::vector<const WeaponData*> WeaponsDataAll::GetWeaponsByCategory(Category c) const {
    auto it = categoryLookup.find(c);
    return it == categoryLookup.end() ? std::vector<const WeaponData*>{} : it->second;
}

void WeaponsDataAll::IncreaseAttackPercent(Category c, float pct, bool permanent) const {
    auto& map = permanent ? permanentAttackBoosts : tempAttackBoosts;
    map[c] += pct;
    if (permanent) SavePermanentBoost(c);
}

float WeaponsDataAll::GetTotalAttackPercent(Category c) const {
    float total = 0;
    if (auto it = permanentAttackBoosts.find(c); it != permanentAttackBoosts.end())
        total += it->second;
    if (auto it = tempAttackBoosts.find(c); it != tempAttackBoosts.end()) total += it->second;
    return total;
}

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

void WeaponsDataAll::SavePermanentBoost(Category c) const {
    auto it = permanentAttackBoosts.find(c);
    prefs::SetFloat(PrefKey(c), it == permanentAttackBoosts.end() ? 0.0f : it->second);
    FlushStore();
}

std::string WeaponsDataAll::PrefKey(Category c) {
    return fmt::format("CategoryAttack_{}", static_cast<uint32_t>(c));
}

std::string WeaponsDataAll::WeaponKey(WeaponType t) {
    return fmt::format("WeaponUnlocked_{}", static_cast<int>(t));
}

bool WeaponsDataAll::IsWeaponUnlocked(WeaponType t) {
    return prefs::GetInt(WeaponKey(t), 0) == 1;
}

void WeaponsDataAll::UnlockWeapon(WeaponType t) {
    prefs::SetInt(WeaponKey(t), 1);
    FlushStore();
}

void WeaponsDataAll::UnlockWeapons(int count) const {
    const int n = std::clamp(count, 0, static_cast<int>(weapons.size()));
    for (int i = 0; i < n; ++i)
        if (const auto& w = weapons[static_cast<size_t>(i)]) UnlockWeapon(w->weaponType);
}

void WeaponsDataAll::EnsureInitialUnlocks() const {
    if (prefs::GetInt("WeaponDefaultsApplied", 0) == 1) return;
    for (WeaponType t : initialUnlockedWeapons)
        UnlockWeapon(t);
    prefs::SetInt("WeaponDefaultsApplied", 1);
    FlushStore();
}

WeaponsDataAll WeaponsDataAll::Parse(const engine::JsonReader& r) {
    RejectUnknown(r, {"initialUnlockedWeapons", "weapons"});
    WeaponsDataAll all;
    if (r.Has("initialUnlockedWeapons")) {
        const engine::JsonReader list = r.Array("initialUnlockedWeapons");
        for (size_t i = 0; i < list.Size(); ++i) {
            const std::string name = list.At(i).As<std::string>();
            auto t = WeaponTypeFromString(name);
            if (!t) list.At(i).Fail("unknown weapon type \"" + name + "\"");
            all.initialUnlockedWeapons.push_back(*t);
        }
    }
    const engine::JsonReader list = r.Array("weapons");
    if (list.Size() > static_cast<size_t>(kWeaponTypeCount))
        list.Fail(fmt::format("has {} records, at most {} weapon types exist", list.Size(),
                              kWeaponTypeCount));
    for (size_t i = 0; i < list.Size(); ++i) {
        const engine::JsonReader item = list.At(i);
        if (item.Json().is_null()) {
            all.weapons.emplace_back();
            continue;
        }
        WeaponData w = WeaponData::Parse(item);
        const auto expected = static_cast<WeaponType>(i);
        if (!item.Has("weaponType")) w.weaponType = expected;
        if (w.weaponType != expected)
            item.Fail("weaponType",
                      fmt::format("must be {} (the record's index)", ToString(expected)));
        all.weapons.emplace_back(std::move(w));
    }
    return all;
}

engine::DataResult<std::shared_ptr<WeaponsDataAll>> WeaponsDataAll::Load(
    const engine::DataDir& data, std::string_view file) {
    auto parsed = data.Load(file, [](const engine::JsonReader& r) { return Parse(r); });
    if (!parsed) return engine::DataResult<std::shared_ptr<WeaponsDataAll>>::Fail(parsed.Error());
    return std::make_shared<WeaponsDataAll>(std::move(*parsed));
}

}  // namespace game
