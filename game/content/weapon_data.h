// The weapon catalogue: one read-only record per WeaponType (sprites, stats, projectile effect,
// flight kind), the per-type fill rule that sets a record's stats, and beside the records the
// category attack boosts and the weapon unlock flags kept in the save store.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/data_loader.h"
#include "engine/data/sprite_ids.h"
#include "game/content/character_enums.h"
#include "game/content/weapon_types.h"

namespace game {

struct WeaponData {
    std::vector<std::string> GearSprites;    // weapon card per level, level 1 first
    std::vector<std::string> BulletSprites;  // projectile per level, level 1 first
    float damageAmount = 0;
    float ReloadCount = 0;
    float cooldownTime = 0;
    int Speeed = 0;
    int Price = 0;
    float ExtraStat = 0;  // freeze seconds, burst radius, pierce or ricochet count
    float Knockback = 0;
    int WeaponCount = 1;
    AttackType attackType = AttackType::Closest;
    WeaponType weaponType = WeaponType::Arrow;
    Category categories = Category::None;
    WeaponTier weaponTier = WeaponTier::Normal;
    bool trajactory = false;  // arc flight instead of a straight line
    bool Rotate = false;      // the projectile picture spins in flight
    BulletEffectType effectType = BulletEffectType::None;

    // Entry level - 1 clamped into GearSprites; "" without sprites.
    std::string CurrentGearSprite(int level) const;
    // Entry level - 1 of BulletSprites; "" when outside the array.
    std::string currentWeaponSprite(int level) const;
    // The per-type fill rule (the reference set of stats).
    void AutoFillValues();

    // Sprite ids must be of `sprites` (any id without a list).
    static WeaponData Parse(const engine::JsonReader& r, const engine::SpriteIds& sprites = {});
};

struct WeaponsDataAll {
    // Indexed by WeaponType value; an absent record is nullopt.
    std::vector<std::optional<WeaponData>> weapons;
    std::vector<WeaponType> initialUnlockedWeapons;
    // Run-time state beside the read-only records (the catalogue is shared as const).
    mutable std::map<Category, std::vector<const WeaponData*>> categoryLookup;
    mutable std::map<Category, float> tempAttackBoosts;
    mutable std::map<Category, float> permanentAttackBoosts;

    // weapons[type], or null with the warning "WeaponData for {type} not found in
    // WeaponsDataAll.".
    const WeaponData* GetWeaponData(WeaponType type) const;
    // Without the warning (the pool's "is it defined" test).
    bool HasWeaponData(WeaponType type) const;
    void AutoFillAllWeaponData();
    void FixWeaponTypes();
    void SortByWeaponType();
    std::vector<const WeaponData*> GetWeaponsByCategory(Category c) const;

    void IncreaseAttackPercent(Category c, float pct, bool permanent) const;
    float GetTotalAttackPercent(Category c) const;
    void ResetTemporaryBoosts() const { tempAttackBoosts.clear(); }
    void LoadPermanentBoosts() const;
    void SavePermanentBoost(Category c) const;
    static std::string PrefKey(Category c);
    static std::string WeaponKey(WeaponType t);

    static bool IsWeaponUnlocked(WeaponType t);
    static void UnlockWeapon(WeaponType t);
    void UnlockWeapons(int count) const;
    // Once per installation: unlocks initialUnlockedWeapons and stores "WeaponDefaultsApplied".
    void EnsureInitialUnlocks() const;

    // data/weapons/weapons.json: {"initialUnlockedWeapons": [...], "weapons": [record or null]}
    // with record i of weaponType i.
    static engine::DataResult<std::shared_ptr<WeaponsDataAll>> Load(
        const engine::DataDir& data, std::string_view file = "weapons/weapons.json");
    static WeaponsDataAll Parse(const engine::JsonReader& r, const engine::SpriteIds& sprites = {});
};

}  // namespace game
