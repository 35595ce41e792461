#include "game/content/building_data.h"

#include <algorithm>
#include <initializer_list>

#include <fmt/format.h>

#include "game/content/character_enums.h"
#include "game/content/item_data.h"

namespace game {

const BuildingLevelUpgrade BuildingLevelUpgrade::Default{};

namespace {

void RejectUnknown(const engine::JsonReader& r, std::initializer_list<std::string_view> known) {
    if (!r.IsObject()) r.Fail("must be an object");
    for (const std::string& k : r.Keys())
        if (std::find(known.begin(), known.end(), k) == known.end()) r.Fail(k, "unknown field");
}

BuildingType ParseType(const engine::JsonReader& r, std::string_view field) {
    const std::string name = r.Require<std::string>(field);
    if (auto t = BuildingTypeFromString(name)) return *t;
    r.Fail(field, "unknown building type \"" + name + "\"");
}

// Either a number 0..255 or a list of direction names ("Up", "DownLeft", "All"...).
GridDirection ParseDirections(const engine::JsonReader& r, std::string_view field) {
    const engine::JsonReader v = r.Get(field);
    if (!v.IsArray()) return static_cast<GridDirection>(r.RequireRange<int>(field, 0, 255));
    GridDirection out = GridDirection::None;
    for (size_t i = 0; i < v.Size(); ++i) {
        const std::string name = v.At(i).As<std::string>();
        auto d = GridDirectionFromName(name);
        if (!d) v.At(i).Fail("unknown direction \"" + name + "\"");
        out = out | *d;
    }
    return out;
}

// A level step's factor on a stat that must not fall as the card rises.
float RisingFactor(const engine::JsonReader& step, std::string_view field) {
    const float f = step.Optional(field, 1.0f);
    if (!(f >= 1.0f))
        step.Fail(field,
                  fmt::format("must be at least 1 (a step must not weaken the card), got {}", f));
    return f;
}

BuildingLevelUpgrade ParseStep(const engine::JsonReader& u) {
    RejectUnknown(u, {"healthMul", "spawnRateMul", "troopDamageMul", "troopHealthMul", "costMul"});
    BuildingLevelUpgrade s;
    s.healthMul = RisingFactor(u, "healthMul");
    s.spawnRateMul = u.Optional("spawnRateMul", 1.0f);
    if (!(s.spawnRateMul > 0.0f && s.spawnRateMul <= 1.0f))
        u.Fail(
            "spawnRateMul",
            fmt::format("must be above 0 and at most 1 (a step must not slow production), got {}",
                        s.spawnRateMul));
    s.troopDamageMul = RisingFactor(u, "troopDamageMul");
    s.troopHealthMul = RisingFactor(u, "troopHealthMul");
    s.costMul = u.Optional("costMul", 1.0f);
    if (!(s.costMul > 0.0f)) u.Fail("costMul", fmt::format("must be positive, got {}", s.costMul));
    return s;
}

std::string SpriteAt(const std::vector<std::string>& sprites, int index) {
    if (sprites.empty()) return {};
    index = std::clamp(index, 0, static_cast<int>(sprites.size()) - 1);
    return sprites[static_cast<size_t>(index)];
}

}  // namespace

std::string_view ToString(BuildingType type) {
    switch (type) {
        case BuildingType::Sworder:
            return "Sworder";
        case BuildingType::Archer:
            return "Archer";
    }
    return "Unknown";
}

std::optional<BuildingType> BuildingTypeFromString(std::string_view name) {
    if (name == "Sworder") return BuildingType::Sworder;
    if (name == "Archer") return BuildingType::Archer;
    return std::nullopt;
}

BuildingLevelUpgrade BuildingData::GetCompoundedUpgrade(int level) const {
    BuildingLevelUpgrade c = BuildingLevelUpgrade::Default;
    if (upgrades.empty() || level < 2) return c;
    const size_t n = std::min(upgrades.size(), static_cast<size_t>(level - 1));
    for (size_t i = 0; i < n; ++i) {
        const BuildingLevelUpgrade& s = upgrades[i];
        c.healthMul *= s.healthMul;
        c.spawnRateMul *= s.spawnRateMul;
        c.troopDamageMul *= s.troopDamageMul;
        c.troopHealthMul *= s.troopHealthMul;
        c.costMul *= s.costMul;
    }
    return c;
}

float BuildingData::GetHealthAtLevel(int level) const {
    return health * GetCompoundedUpgrade(level).healthMul;
}

float BuildingData::GetSpawnRateAtLevel(int level) const {
    const float r = rateOfSpawn * GetCompoundedUpgrade(level).spawnRateMul;
    return r >= 0.1f ? r : 0.1f;
}

float BuildingData::GetTroopDamageMulAtLevel(int level) const {
    return GetCompoundedUpgrade(level).troopDamageMul;
}

float BuildingData::GetTroopHealthMulAtLevel(int level) const {
    return GetCompoundedUpgrade(level).troopHealthMul;
}

std::string BuildingData::GetPrimaryBuildingSprite() const {
    return buildingSprites.empty() ? std::string() : buildingSprites.front();
}

std::string BuildingData::GetBuildingSprite(int cardLevel) const {
    return SpriteAt(buildingSprites, cardLevel - 1);
}

BuildingData BuildingData::Parse(const engine::JsonReader& r, std::string id,
                                 const TroopCatalogue* troops, const engine::SpriteIds& sprites) {
    RejectUnknown(r, {"type", "team", "allowedDirections", "spawnedItem", "health", "rateOfSpawn",
                      "buildingCost", "startingLevel", "rarity", "upgrades", "buildingSprites"});
    BuildingData d;
    d.id = std::move(id);
    d.type = ParseType(r, "type");
    if (r.Has("team")) {
        const std::string team = r.Require<std::string>("team");
        auto t = CharacterTeamFromString(team);
        if (!t) r.Fail("team", "unknown team \"" + team + "\"");
        d.team = *t;
    }
    if (r.Has("allowedDirections")) d.allowedDirections = ParseDirections(r, "allowedDirections");
    if (r.Has("spawnedItem")) {
        const std::string troop = r.Require<std::string>("spawnedItem");
        d.spawnedItem = troops ? troops->Find(troop) : nullptr;
        if (!d.spawnedItem) r.Fail("spawnedItem", "no troop definition \"" + troop + "\"");
    }
    d.health = r.OptionalRange("health", d.health, 0.0f, 1e9f);
    if (r.Has("rateOfSpawn")) d.rateOfSpawn = r.RequirePositive<float>("rateOfSpawn");
    // 0 is allowed: the tray then offers no button for it.
    if (r.Has("buildingCost")) d.buildingCost = r.RequireNonNegative<int>("buildingCost");
    d.startingLevel = r.OptionalRange("startingLevel", d.startingLevel, -1000, 1000);
    d.rarity = r.OptionalRange("rarity", d.rarity, 0, 1000000);
    if (r.Has("upgrades"))
        for (const engine::JsonReader& u : r.Array("upgrades").Elements())
            d.upgrades.push_back(ParseStep(u));
    if (r.Has("buildingSprites"))
        for (const engine::JsonReader& s : r.Array("buildingSprites").Elements())
            d.buildingSprites.push_back(sprites.Read(s));
    return d;
}

const BuildingData* BuildingsDataAll::GetBuildingData(BuildingType type, CharacterTeam team) const {
    for (const BuildingTeamData& row : buildings)
        if (row.type == type)
            return team == CharacterTeam::Player ? row.playerBuilding : row.enemyBuilding;
    return nullptr;
}

std::string BuildingsDataAll::GetBuildingSprite(BuildingType type, CharacterTeam team,
                                                int cardLevel) const {
    const BuildingData* d = GetBuildingData(type, team);
    return d ? d->GetBuildingSprite(cardLevel) : std::string();
}

const ItemData* BuildingsDataAll::GetSpawnedItem(BuildingType type, CharacterTeam team) const {
    const BuildingData* d = GetBuildingData(type, team);
    return d ? d->spawnedItem : nullptr;
}

const BuildingData* BuildingsDataAll::FindDefinition(std::string_view id) const {
    for (const auto& d : definitions_)
        if (d->id == id) return d.get();
    return nullptr;
}

BuildingData& BuildingsDataAll::AddDefinition(BuildingData data) {
    definitions_.push_back(std::make_unique<BuildingData>(std::move(data)));
    return *definitions_.back();
}

engine::DataResult<std::shared_ptr<BuildingsDataAll>> BuildingsDataAll::Load(
    const engine::DataDir& data, std::shared_ptr<const TroopCatalogue> troops,
    std::string_view dir) {
    using Result = engine::DataResult<std::shared_ptr<BuildingsDataAll>>;
    auto all = std::make_shared<BuildingsDataAll>();
    all->troops_ = troops;
    const std::string defsDir = std::string(dir) + "/defs";
    auto files = data.ListFiles(defsDir, ".json");
    if (!files) return Result::Fail(files.Error());
    const engine::SpriteIds sprites = engine::SpriteIds::Of(data);
    for (const std::string& file : *files) {
        const std::string stem = std::filesystem::path(file).stem().string();
        auto def = data.Load(file, [&](const engine::JsonReader& r) {
            return BuildingData::Parse(r, stem, troops.get(), sprites);
        });
        if (!def) return Result::Fail(def.Error());
        all->AddDefinition(std::move(*def));
    }
    auto rows = data.Load(std::string(dir) + "/catalogue.json", [&](const engine::JsonReader& r) {
        RejectUnknown(r, {"buildings"});
        std::vector<BuildingTeamData> out;
        const engine::JsonReader list = r.Array("buildings");
        for (size_t i = 0; i < list.Size(); ++i) {
            const engine::JsonReader row = list.At(i);
            RejectUnknown(row, {"type", "playerBuilding", "enemyBuilding"});
            BuildingTeamData t;
            t.type = ParseType(row, "type");
            auto ref = [&](std::string_view field, CharacterTeam team) -> const BuildingData* {
                if (!row.Has(field)) return nullptr;
                const std::string id = row.Require<std::string>(field);
                const BuildingData* d = all->FindDefinition(id);
                if (!d) row.Fail(field, "no building definition \"" + id + "\"");
                if (d->type != t.type) row.Fail(field, "\"" + id + "\" is of another type");
                if (d->team != team) row.Fail(field, "\"" + id + "\" is of the other team");
                return d;
            };
            t.playerBuilding = ref("playerBuilding", CharacterTeam::Player);
            t.enemyBuilding = ref("enemyBuilding", CharacterTeam::Enemy);
            out.push_back(t);
        }
        return out;
    });
    if (!rows) return Result::Fail(rows.Error());
    all->buildings = std::move(*rows);
    return all;
}

engine::DataResult<std::shared_ptr<BuildingsDataAll>> BuildingsDataAll::LoadDefault(
    const engine::DataDir& data) {
    auto troops = TroopCatalogue::Load(data);
    if (!troops) return engine::DataResult<std::shared_ptr<BuildingsDataAll>>::Fail(troops.Error());
    return Load(data, *troops);
}

}  // namespace game
