/*
 * Loads troop definitions into a catalogue and works out a troop's net stats. TroopCatalogue::Load
 * lists the files, has ItemData::Parse read each one and adds the result under its file stem.
 * Permanent upgrades are not part of the loaded record: they live in the prefs store under a
 * prefix plus upgradeIndex, which is why const methods can change them. Net stats read that store
 * on each call, so a purchase shows at once in every later query.
 */
#include "game/content/item_data.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "game/content/content_reader.h"
#include "game/core/save_store.h"

namespace game {

namespace {

// Key("HealthLevel_", 3) gives "HealthLevel_3". These strings are the only link to saved progress:
// with a changed prefix, earlier purchases would read as the fallback.
std::string Key(std::string_view prefix, int index) {
    return std::string(prefix) + std::to_string(index);
}

// Every write of an upgrade is flushed at once: a purchase must never be lost. Inside a
// purchase's transaction the flush waits for whoever commits it.
void FlushStore() {
    if (auto* s = SaveStore(); s && s->TransactionDepth() == 0) s->Flush();
}

}  // namespace

float UpgradableStatsParam::HealthUpgrade() const {
    return prefs::GetFloat(Key("HealthUpgrade_", upgradeIndex), 0.0f);
}
void UpgradableStatsParam::SetHealthUpgrade(float v) const {
    prefs::SetFloat(Key("HealthUpgrade_", upgradeIndex), v);
    FlushStore();
}
float UpgradableStatsParam::AttackDamage() const {
    return prefs::GetFloat(Key("DamageUpgrade_", upgradeIndex), 0.0f);
}
void UpgradableStatsParam::SetAttackDamage(float v) const {
    prefs::SetFloat(Key("DamageUpgrade_", upgradeIndex), v);
    FlushStore();
}
float UpgradableStatsParam::ArmorUpgrade() const {
    return prefs::GetFloat(Key("ArmorUpgrade_", upgradeIndex), 0.0f);
}
void UpgradableStatsParam::SetArmorUpgrade(float v) const {
    prefs::SetFloat(Key("ArmorUpgrade_", upgradeIndex), v);
    FlushStore();
}
// A level never stored reads as 1, while a bonus never stored reads as 0: a fresh troop is at
// level 1 with no bonus.
int UpgradableStatsParam::CurrentHealthLevel() const {
    return prefs::GetInt(Key("HealthLevel_", upgradeIndex), 1);
}
void UpgradableStatsParam::SetCurrentHealthLevel(int v) const {
    prefs::SetInt(Key("HealthLevel_", upgradeIndex), v);
    FlushStore();
}
int UpgradableStatsParam::CurrentDamageLevel() const {
    return prefs::GetInt(Key("DamageLevel_", upgradeIndex), 1);
}
void UpgradableStatsParam::SetCurrentDamageLevel(int v) const {
    prefs::SetInt(Key("DamageLevel_", upgradeIndex), v);
    FlushStore();
}
int UpgradableStatsParam::CurrentArmorLevel() const {
    return prefs::GetInt(Key("ArmorLevel_", upgradeIndex), 1);
}
void UpgradableStatsParam::SetCurrentArmorLevel(int v) const {
    prefs::SetInt(Key("ArmorLevel_", upgradeIndex), v);
    FlushStore();
}

// The step is a share of the default, not of the bonus gathered so far, so growth is linear: 20
// percent of a default of 100 takes the bonus from 0 to 20, then 40. The floor at 0 keeps a
// negative percentage from storing a negative bonus.
void UpgradableStatsParam::ApplyHealthUpgrade(float upgradePercent, float defaultHealth) const {
    SetCurrentHealthLevel(CurrentHealthLevel() + 1);
    SetHealthUpgrade(std::max(0.0f, upgradePercent / 100 * defaultHealth + HealthUpgrade()));
}
void UpgradableStatsParam::ApplyDamageUpgrade(float upgradePercent, float defaultDamage) const {
    SetCurrentDamageLevel(CurrentDamageLevel() + 1);
    SetAttackDamage(std::max(0.0f, upgradePercent / 100 * defaultDamage + AttackDamage()));
}
void UpgradableStatsParam::ApplyArmorUpgrade(float upgradePercent, float defaultArmor) const {
    SetCurrentArmorLevel(CurrentArmorLevel() + 1);
    SetArmorUpgrade(std::max(0.0f, upgradePercent / 100 * defaultArmor + ArmorUpgrade()));
}
// 0 is returned only for a value outside the enum; stored levels start from 1.
int UpgradableStatsParam::GetLevel(UpgradeType type) const {
    switch (type) {
        case UpgradeType::Health:
            return CurrentHealthLevel();
        case UpgradeType::Armor:
            return CurrentArmorLevel();
        case UpgradeType::AttackDamage:
            return CurrentDamageLevel();
    }
    return 0;
}

float ItemData::GetNetHealth() const {
    return buffsAndParams.TotalHealth +
           (upgradableStatsParam ? upgradableStatsParam->HealthUpgrade() : 0.0f);
}
float ItemData::GetNetAttack() const {
    return buffsAndParams.AttacksDamage +
           (upgradableStatsParam ? upgradableStatsParam->AttackDamage() : 0.0f);
}
float ItemData::GetNetArmor() const {
    return static_cast<float>(buffsAndParams.Armour) +
           (upgradableStatsParam ? upgradableStatsParam->ArmorUpgrade() : 0.0f);
}

// Each purchase is a 20 percent step. Health takes its share of the template's Health, while armor
// and damage use a fixed base of 25, so they gain 20 / 100 * 25 = 5 per purchase whatever the
// troop. A troop without an upgrade store is left alone.
void ItemData::UPgradeCharacter(UpgradeType type) const {
    if (!upgradableStatsParam) return;
    switch (type) {
        case UpgradeType::Health:
            upgradableStatsParam->ApplyHealthUpgrade(20, buffsAndParams.Health);
            break;
        case UpgradeType::Armor:
            upgradableStatsParam->ApplyArmorUpgrade(20, 25);
            break;
        case UpgradeType::AttackDamage:
            upgradableStatsParam->ApplyDamageUpgrade(20, 25);
            break;
    }
}

// The pointer leads into SkinDatas, so it holds only while the item lives and that vector is
// unchanged.
const SkinData* ItemData::GetSkinData(int level) const {
    if (level < 0 || static_cast<size_t>(level) >= SkinDatas.size()) return nullptr;
    return &SkinDatas[static_cast<size_t>(level)];
}

// The id comes from the caller, not from the JSON, where an "id" key would be rejected as unknown.
ItemData ItemData::Parse(const engine::JsonReader& r, std::string id,
                         const engine::SpriteIds& sprites) {
    r.RejectUnknown({"characterType", "combatType", "ShootableType", "CharacterTeam",
                     "OpponentLayerMask", "troopName", "troopIcon", "upgradeIndex",
                     "buffsAndParams", "scale", "SkinDatas"});
    ItemData d;
    d.id = std::move(id);
    d.characterType = ReadEnum(r, "characterType", d.characterType, kCharacterTypeCount);
    d.combatType = ReadEnum(r, "combatType", d.combatType, 2);
    d.ShootableType = ReadEnum(r, "ShootableType", d.ShootableType, kWeaponTypeCount);
    d.CharacterTeam = ReadEnum(r, "CharacterTeam", d.CharacterTeam, 2);
    // Bits of the 32 physics layers.
    d.OpponentLayerMask = r.OptionalRange("OpponentLayerMask", 0, 0, 2147483647);
    // Falls back to d.id because the parameter id has already been moved from.
    d.troopName = r.Optional<std::string>("troopName", d.id);
    d.troopIcon = sprites.Optional(r, "troopIcon");
    // Without this key the optional stays empty: net stats are then the bare template's and
    // UPgradeCharacter does nothing.
    if (r.Has("upgradeIndex"))
        d.upgradableStatsParam =
            UpgradableStatsParam{r.RequireRange("upgradeIndex", 0, kMaxUpgradeIndex)};
    if (r.Has("buffsAndParams"))
        d.buffsAndParams = BuffsAndParams::Parse(r.Object("buffsAndParams"));
    d.scale = r.OptionalAbove("scale", 1.0f, 0.0f, bounds::kScale);
    if (r.Has("SkinDatas"))
        for (const engine::JsonReader& s : r.Array("SkinDatas").Elements())
            d.SkinDatas.push_back(SkinData::Parse(s, sprites));
    return d;
}

// std::less<> on the map allows the search by string_view without building a string. Null covers
// both an unknown id and a broken one; IsBroken tells them apart.
const ItemData* TroopCatalogue::Find(std::string_view id) const {
    auto it = items_.find(id);
    return it == items_.end() ? nullptr : it->second.get();
}

// A null item is ignored. Adding an id a second time destroys the earlier ItemData, so pointers
// that Find gave for it end there.
void TroopCatalogue::Add(std::unique_ptr<ItemData> item) {
    if (!item) return;
    std::string key = item->id;
    items_[key] = std::move(item);
}

// A directory that cannot be listed fails the load even with a collecting report; only errors of
// single files can be passed over.
engine::DataResult<std::shared_ptr<TroopCatalogue>> TroopCatalogue::Load(
    const engine::DataDir& data, std::string_view dir, engine::DataReport* report) {
    using Result = engine::DataResult<std::shared_ptr<TroopCatalogue>>;
    auto files = data.ListFiles(dir, ".json");
    if (!files) return Result::Fail(files.Error());
    auto catalogue = std::make_shared<TroopCatalogue>();
    const engine::SpriteIds sprites = engine::SpriteIds::Of(data);
    for (const std::string& file : *files) {
        // The stem is the troop's id: "troops/archer.json" becomes "archer".
        std::string stem = std::filesystem::path(file).stem().string();
        auto item = data.Load(
            file, [&](const engine::JsonReader& r) { return ItemData::Parse(r, stem, sprites); });
        // Going on takes a report that is collecting and whose Add returns true. Otherwise the
        // first bad file ends the load and no catalogue is returned.
        if (!item) {
            // A check of the whole data set goes on with the other files; references to this
            // troop are then not reported again.
            if (report && report->Collecting() && report->Add(item.Error())) {
                catalogue->broken_.insert(std::move(stem));
                continue;
            }
            return Result::Fail(item.Error());
        }
        catalogue->Add(std::make_unique<ItemData>(std::move(*item)));
    }
    return catalogue;
}

// Meant to be asked after Find returned null, as CheckEnemyTroop does: true means the file was
// already reported, false that no such definition was seen.
bool TroopCatalogue::IsBroken(std::string_view id) const {
    return broken_.find(id) != broken_.end();
}

}  // namespace game
