// Troop definitions: the read-only record of one kind of troop or enemy (kind, weapon, side,
// base stat template, skins) with its persistent upgrade store, and the catalogue of every
// definition loaded from data/troops/.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/data/data_loader.h"
#include "engine/data/data_report.h"
#include "engine/data/sprite_ids.h"
#include "game/content/buffs_and_params.h"
#include "game/content/character_enums.h"
#include "game/content/level_records.h"

namespace game {

// A definition's permanent upgrades, kept in the save store under keys named by upgradeIndex
// ("HealthUpgrade_0"...). Every property reads or writes the store on each access.
// upgradeIndex runs 0..kMaxUpgradeIndex; two troops never share one.
inline constexpr int kMaxUpgradeIndex = 999;

struct UpgradableStatsParam {
    enum class UpgradeType { Health = 0, Armor = 1, AttackDamage = 2 };

    int upgradeIndex = 0;

    float HealthUpgrade() const;
    void SetHealthUpgrade(float v) const;
    float AttackDamage() const;
    void SetAttackDamage(float v) const;
    float ArmorUpgrade() const;
    void SetArmorUpgrade(float v) const;
    int CurrentHealthLevel() const;
    void SetCurrentHealthLevel(int v) const;
    int CurrentDamageLevel() const;
    void SetCurrentDamageLevel(int v) const;
    int CurrentArmorLevel() const;
    void SetCurrentArmorLevel(int v) const;

    // One purchase: the level rises by one and the bonus by upgradePercent of the default.
    void ApplyHealthUpgrade(float upgradePercent, float defaultHealth) const;
    void ApplyDamageUpgrade(float upgradePercent, float defaultDamage) const;
    void ApplyArmorUpgrade(float upgradePercent, float defaultArmor) const;
    int GetLevel(UpgradeType type) const;
};

struct ItemData {
    using UpgradeType = UpgradableStatsParam::UpgradeType;

    std::string id;  // the file stem under data/troops/
    CharacterType characterType = CharacterType::Melee;
    CombatType combatType = CombatType::Melee;
    WeaponType ShootableType = WeaponType::Stone;
    game::CharacterTeam CharacterTeam = game::CharacterTeam::Player;
    int OpponentLayerMask = 0;
    std::string troopName;
    std::string troopIcon;  // sprite id
    std::optional<UpgradableStatsParam> upgradableStatsParam;
    BuffsAndParams buffsAndParams;  // the template every unit's block is built from
    float scale = 1.0f;
    std::vector<SkinData> SkinDatas;  // by unit level

    // Base stat plus the store's flat bonus (0 without a store).
    float GetNetHealth() const;
    float GetNetAttack() const;
    float GetNetArmor() const;
    // One purchased permanent upgrade of a stat.
    void UPgradeCharacter(UpgradeType type) const;
    // Requires 0 <= level < SkinDatas.size(); null otherwise.
    const SkinData* GetSkinData(int level) const;
    bool IsEnemy() const { return CharacterTeam == game::CharacterTeam::Enemy; }
    void Initialize() const {}

    // Sprite ids (the icon, the skins) must be of `sprites`.
    static ItemData Parse(const engine::JsonReader& r, std::string id,
                          const engine::SpriteIds& sprites);
};

// Every troop definition by id; addresses stay valid for the catalogue's life.
class TroopCatalogue {
  public:
    const ItemData* Find(std::string_view id) const;
    const std::map<std::string, std::unique_ptr<ItemData>, std::less<>>& all() const {
        return items_;
    }
    void Add(std::unique_ptr<ItemData> item);

    // Every .json file directly in `dir` (relative to the data root), one definition each.
    // With a collecting `report`, a bad file is reported there and left out (IsBroken).
    static engine::DataResult<std::shared_ptr<TroopCatalogue>> Load(
        const engine::DataDir& data, std::string_view dir = "troops",
        engine::DataReport* report = nullptr);

    // A definition whose file was reported and left out: references to it are not reported
    // again.
    bool IsBroken(std::string_view id) const;

  private:
    std::map<std::string, std::unique_ptr<ItemData>, std::less<>> items_;
    std::set<std::string, std::less<>> broken_;
};

}  // namespace game
