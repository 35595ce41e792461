/*
 * Turns the building JSON into checked definitions and answers per-level questions about them.
 * Load first registers the kind names in catalogue row order, then parses each definition file
 * through BuildingData::Parse, and last resolves the rows to pointers into those definitions, so
 * the three steps can't be reordered. One BuildingTypeTable is shared by all the steps, which lets
 * kinds be compared by value. The level getters work from GetCompoundedUpgrade, which multiplies
 * the steps afresh on each call, so no state changes after loading.
 */
#include "game/content/building_data.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <set>

#include <fmt/format.h>

#include "game/content/character_enums.h"
#include "game/content/content_reader.h"
#include "game/content/item_data.h"

namespace game {

// All factors are 1, the neutral start for a product.
const BuildingLevelUpgrade BuildingLevelUpgrade::Default{};

namespace {

// The type named at `field`: a known name, or a new one added to the table.
BuildingType ParseType(const engine::JsonReader& r, std::string_view field,
                       BuildingTypeTable* types, std::string* name = nullptr) {
    // The spelling is checked before the table is touched, because Intern itself accepts whatever
    // it is given.
    const std::string text = r.Require<std::string>(field);
    if (!BuildingTypeTable::IsValidName(text))
        r.Fail(field, "\"" + text +
                          "\" is not a type name (a letter, then letters, digits or _, at most "
                          "40 characters)");
    // With a table this always yields a value, since Intern adds what it does not find. Only the
    // call without a table can reach the "unknown building type" failure below.
    std::optional<BuildingType> t =
        types ? std::optional(types->Intern(text)) : BuildingTypeFromString(text);
    if (!t) r.Fail(field, "unknown building type \"" + text + "\" (allowed: Sworder, Archer)");
    if (name) *name = text;
    return *t;
}

// Only feeds the list of accepted names in the error message; parsing itself goes through
// GridDirectionFromName.
std::vector<std::string_view> DirectionNames() {
    std::vector<std::string_view> names = {"None"};
    for (GridDirection d : kNeighbourOrder)
        names.push_back(ToString(d));
    names.push_back("All");
    return names;
}

// Either a number 0..255 or a list of direction names ("Up", "DownLeft", "All"...).
GridDirection ParseDirections(const engine::JsonReader& r, std::string_view field) {
    const engine::JsonReader v = r.Get(field);
    // The range keeps a numeric mask within eight bits. A value that is not a list takes this
    // branch, so a lone string such as "Up" is not read as a direction name.
    if (!v.IsArray()) return static_cast<GridDirection>(r.RequireRange<int>(field, 0, 255));
    // Names are combined by OR from None, so an empty list means no direction, and repeating a
    // name changes nothing.
    GridDirection out = GridDirection::None;
    const std::vector<std::string_view> names = DirectionNames();
    for (size_t i = 0; i < v.Size(); ++i) {
        const std::string name = v.At(i).As<std::string>();
        auto d = GridDirectionFromName(name);
        if (!d) v.At(i).Fail(engine::UnknownNameProblem("direction", name, names));
        out = out | *d;
    }
    return out;
}

// A level step's factor on a stat that must not fall as the card rises.
float RisingFactor(const engine::JsonReader& step, std::string_view field) {
    // A missing field counts as 1, which passes both checks and leaves the stat unchanged.
    const float f = step.Optional(field, 1.0f);
    // Written as a negated comparison so that NaN is refused too; f < 1 would be false for NaN and
    // let it through.
    if (!(f >= 1.0f))
        step.Fail(field, fmt::format("must be at least 1 (a step must not weaken the card), got {}",
                                     engine::FormatNumber(f)));
    if (f > bounds::kFactor)
        step.Fail(field, fmt::format("must be at most {}, got {}", bounds::kFactor,
                                     engine::FormatNumber(f)));
    return f;
}

// Reads one level step. Every factor is relative to the level before, not to the base, because
// GetCompoundedUpgrade multiplies the steps together.
BuildingLevelUpgrade ParseStep(const engine::JsonReader& u) {
    u.RejectUnknown({"healthMul", "spawnRateMul", "troopDamageMul", "troopHealthMul", "costMul",
                     "troopCriticalMul"});
    BuildingLevelUpgrade s;
    s.healthMul = RisingFactor(u, "healthMul");
    s.spawnRateMul = u.Optional("spawnRateMul", 1.0f);
    // The direction is the opposite of the other stats: this factor scales an interval, so 0.9 is
    // an improvement and 1.1 is refused. The negated form refuses NaN as well.
    if (!(s.spawnRateMul > 0.0f && s.spawnRateMul <= 1.0f))
        u.Fail(
            "spawnRateMul",
            fmt::format("must be above 0 and at most 1 (a step must not slow production), got {}",
                        engine::FormatNumber(s.spawnRateMul)));
    s.troopDamageMul = RisingFactor(u, "troopDamageMul");
    s.troopHealthMul = RisingFactor(u, "troopHealthMul");
    // Must come after troopDamageMul is read, as that is the fallback. A step with troopDamageMul
    // 1.2 and no critical factor gets 1.2 here, while an explicit 1 leaves critical damage where
    // it was.
    s.troopCriticalMul =
        u.Has("troopCriticalMul") ? RisingFactor(u, "troopCriticalMul") : s.troopDamageMul;
    // May be below 1, unlike the stat factors, so a step can lower the cost; zero, negative values
    // and NaN are refused.
    s.costMul = u.Optional("costMul", 1.0f);
    if (!(s.costMul > 0.0f))
        u.Fail("costMul", fmt::format("must be positive, got {}", engine::FormatNumber(s.costMul)));
    if (s.costMul > bounds::kFactor)
        u.Fail("costMul", fmt::format("must be at most {}, got {}", bounds::kFactor,
                                      engine::FormatNumber(s.costMul)));
    return s;
}

std::string SpriteAt(const std::vector<std::string>& sprites, int index) {
    // Has to precede the clamp: with no sprites the upper bound would be -1, below the lower one,
    // which std::clamp does not allow.
    if (sprites.empty()) return {};
    // With three pictures, card level 5 arrives as index 4 and shows entry 2; level 0 arrives as
    // -1 and shows entry 0.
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
    // Reached by kinds the data defines, since the switch covers just the two named members.
    return "Unknown";
}

std::optional<BuildingType> BuildingTypeFromString(std::string_view name) {
    if (name == "Sworder") return BuildingType::Sworder;
    if (name == "Archer") return BuildingType::Archer;
    return std::nullopt;
}

// A name's index is its enum value, so these two must stay in the order Sworder = 0, Archer = 1.
BuildingTypeTable::BuildingTypeTable() : names_{"Sworder", "Archer"} {}

// Looking the name up first makes repeated calls harmless: the same name gives the same value. The
// first name beyond the two members gets 2. Entries are never removed or reordered, so values
// already handed out stay valid.
BuildingType BuildingTypeTable::Intern(std::string_view name) {
    if (auto t = Find(name)) return *t;
    names_.emplace_back(name);
    return static_cast<BuildingType>(names_.size() - 1);
}

std::optional<BuildingType> BuildingTypeTable::Find(std::string_view name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<BuildingType>(i);
    return std::nullopt;
}

// The view points into the table's own string, so copy it if it must outlive the table or a later
// Intern, which may reallocate the vector.
std::string_view BuildingTypeTable::Name(BuildingType type) const {
    const auto i = static_cast<size_t>(type);
    return static_cast<int>(type) >= 0 && i < names_.size() ? std::string_view(names_[i])
                                                            : std::string_view();
}

bool BuildingTypeTable::IsValidName(std::string_view name) {
    // The casts to unsigned char are needed because the character functions are undefined for
    // negative char values. The empty test also guards name[0].
    if (name.empty() || name.size() > 40 || !std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

BuildingLevelUpgrade BuildingData::GetCompoundedUpgrade(int level) const {
    BuildingLevelUpgrade c = BuildingLevelUpgrade::Default;
    // Levels below 2 must leave here: level 0 would make level - 1 negative, which as size_t
    // becomes huge and would apply every step.
    if (upgrades.empty() || level < 2) return c;
    const size_t n = std::min(upgrades.size(), static_cast<size_t>(level - 1));
    for (size_t i = 0; i < n; ++i) {
        const BuildingLevelUpgrade& s = upgrades[i];
        c.healthMul *= s.healthMul;
        c.spawnRateMul *= s.spawnRateMul;
        c.troopDamageMul *= s.troopDamageMul;
        c.troopHealthMul *= s.troopHealthMul;
        c.costMul *= s.costMul;
        c.troopCriticalMul *= s.troopCriticalMul;
    }
    return c;
}

float BuildingData::GetHealthAtLevel(int level) const {
    return health * GetCompoundedUpgrade(level).healthMul;
}

// The result is an interval in seconds, so smaller means faster production.
float BuildingData::GetSpawnRateAtLevel(int level) const {
    const float r = rateOfSpawn * GetCompoundedUpgrade(level).spawnRateMul;
    // Holds the floor when many steps multiply up: 5 s halved six times is about 0.078 s and
    // becomes 0.1 s.
    return r >= 0.1f ? r : 0.1f;
}

float BuildingData::GetTroopDamageMulAtLevel(int level) const {
    return GetCompoundedUpgrade(level).troopDamageMul;
}

float BuildingData::GetTroopHealthMulAtLevel(int level) const {
    return GetCompoundedUpgrade(level).troopHealthMul;
}

float BuildingData::GetTroopCriticalMulAtLevel(int level) const {
    return GetCompoundedUpgrade(level).troopCriticalMul;
}

std::string BuildingData::GetPrimaryBuildingSprite() const {
    return buildingSprites.empty() ? std::string() : buildingSprites.front();
}

// Card levels start at 1 and the list at 0, hence the shift; SpriteAt handles levels outside the
// list.
std::string BuildingData::GetBuildingSprite(int cardLevel) const {
    return SpriteAt(buildingSprites, cardLevel - 1);
}

// Builds one definition from its file, starting from the member defaults so that omitted optional
// fields keep them. Type is the one field that must be present. Values are checked as they are
// read, so the first bad one ends the parse.
BuildingData BuildingData::Parse(const engine::JsonReader& r, std::string id,
                                 const TroopCatalogue* troops, const engine::SpriteIds& sprites,
                                 BuildingTypeTable* types) {
    r.RejectUnknown({"type", "team", "allowedDirections", "spawnedItem", "health", "rateOfSpawn",
                     "buildingCost", "startingLevel", "rarity", "upgrades", "buildingSprites"});
    using namespace bounds;
    BuildingData d;
    d.id = std::move(id);
    d.type = ParseType(r, "type", types, &d.typeName);
    d.team = ReadEnum(r, "team", d.team, 2);
    if (r.Has("allowedDirections")) d.allowedDirections = ParseDirections(r, "allowedDirections");
    if (r.Has("spawnedItem")) {
        const std::string troop = r.Require<std::string>("spawnedItem");
        // The id is kept even when the pointer below stays null, so the reference can still be
        // named.
        d.spawnedItemId = troop;
        d.spawnedItem = troops ? troops->Find(troop) : nullptr;
        // A troop the catalogue marks as broken is tolerated and leaves spawnedItem null. Without
        // a catalogue any named troop fails.
        if (!d.spawnedItem && !(troops && troops->IsBroken(troop)))
            r.Fail("spawnedItem", "no troop definition \"" + troop + "\"");
    }
    d.health = r.OptionalAbove("health", d.health, 0.0f, kHealth);
    d.rateOfSpawn = r.OptionalAbove("rateOfSpawn", d.rateOfSpawn, 0.0f, kSeconds);
    // 0 is allowed: the tray then offers no button for it.
    if (r.Has("buildingCost")) d.buildingCost = r.RequireNonNegative<int>("buildingCost");
    // Outside the Has test, so the default price is held to the limit as well.
    if (d.buildingCost > kPrice)
        r.Fail("buildingCost", fmt::format("must be at most {}, got {}", kPrice, d.buildingCost));
    d.startingLevel = r.OptionalRange("startingLevel", d.startingLevel, 0, kMaxCardLevel);
    d.rarity = r.OptionalRange("rarity", d.rarity, 0, kCount);
    if (r.Has("upgrades")) {
        const engine::JsonReader list = r.Array("upgrades");
        // With kMaxCardLevel at 100 this allows 99 steps, which keeps TopLevel at 100 or less. It
        // is checked before any step is parsed.
        if (list.Size() > static_cast<size_t>(kMaxCardLevel - 1))
            list.Fail(fmt::format("has {} steps, at most {} (cards reach level {} at most)",
                                  list.Size(), kMaxCardLevel - 1, kMaxCardLevel));
        for (const engine::JsonReader& u : list.Elements())
            d.upgrades.push_back(ParseStep(u));
    }
    // The number of pictures need not match the number of levels, because lookups clamp to the
    // last one.
    if (r.Has("buildingSprites"))
        for (const engine::JsonReader& s : r.Array("buildingSprites").Elements())
            d.buildingSprites.push_back(sprites.Read(s));
    return d;
}

const BuildingData* BuildingsDataAll::GetBuildingData(BuildingType type, CharacterTeam team) const {
    // The search stops at the first row of the type, even if that row has no definition for the
    // team; the result is then null and later rows of the same type are not tried.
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
    // Null can mean a missing row, a missing definition or a building that names no troop.
    return d ? d->spawnedItem : nullptr;
}

const BuildingData* BuildingsDataAll::FindDefinition(std::string_view id) const {
    for (const auto& d : definitions_)
        if (d->id == id) return d.get();
    return nullptr;
}

BuildingData& BuildingsDataAll::AddDefinition(BuildingData data) {
    // Each definition gets its own allocation, so pointers held by rows and callers survive growth
    // of the vector. Ids are not checked for duplicates here; FindDefinition returns the earliest.
    definitions_.push_back(std::make_unique<BuildingData>(std::move(data)));
    return *definitions_.back();
}

std::vector<const BuildingData*> BuildingsDataAll::Definitions() const {
    std::vector<const BuildingData*> out;
    out.reserve(definitions_.size());
    for (const auto& d : definitions_)
        out.push_back(d.get());
    return out;
}

engine::DataResult<std::shared_ptr<BuildingsDataAll>> BuildingsDataAll::Load(
    const engine::DataDir& data, std::shared_ptr<const TroopCatalogue> troops, std::string_view dir,
    engine::DataReport* report) {
    using Result = engine::DataResult<std::shared_ptr<BuildingsDataAll>>;
    // True means the problem was recorded and loading may go on. Without a collecting report, or
    // when Add returns false, the caller must return the error.
    auto problem = [&](const std::string& line) {
        return report && report->Collecting() && report->Add(line);
    };
    auto all = std::make_shared<BuildingsDataAll>();
    // Shared ownership keeps the troop definitions alive as long as the spawnedItem pointers into
    // them.
    all->troops_ = troops;
    // Read loosely here, for the names alone: malformed content is passed over silently because
    // the strict read of the same file further down reports it. Without this pass new kinds would
    // be numbered in definition file order.
    const std::string catalogueFile = std::string(dir) + "/catalogue.json";
    // New kinds take their values in the order the rows first name them.
    if (auto raw = data.LoadJson(catalogueFile);
        raw && raw->is_object() && raw->contains("buildings") && (*raw)["buildings"].is_array())
        for (const auto& row : (*raw)["buildings"])
            if (row.is_object() && row.contains("type") && row["type"].is_string() &&
                BuildingTypeTable::IsValidName(row["type"].get<std::string>()))
                all->types_.Intern(row["type"].get<std::string>());
    const std::string defsDir = std::string(dir) + "/defs";
    auto files = data.ListFiles(defsDir, ".json");
    // A failed listing ends the load even when problems are being collected, as there would be
    // nothing to check.
    if (!files) return Result::Fail(files.Error());
    const engine::SpriteIds sprites = engine::SpriteIds::Of(data);
    // Stems of definitions that failed to parse, so that rows naming them can be told apart from
    // rows with a wrong id.
    std::set<std::string, std::less<>> broken;
    for (const std::string& file : *files) {
        const std::string stem = std::filesystem::path(file).stem().string();
        auto def = data.Load(file, [&](const engine::JsonReader& r) {
            return BuildingData::Parse(r, stem, troops.get(), sprites, &all->types_);
        });
        if (!def) {
            if (!problem(def.Error())) return Result::Fail(def.Error());
            broken.insert(stem);
            continue;
        }
        all->AddDefinition(std::move(*def));
    }
    // Runs after all definitions are stored, since the rows are resolved by looking ids up among
    // them.
    auto rows = data.Load(catalogueFile, [&](const engine::JsonReader& r) {
        r.RejectUnknown({"buildings"});
        std::vector<BuildingTeamData> out;
        const engine::JsonReader list = r.Array("buildings");
        if (list.Size() > static_cast<size_t>(bounds::kCount))
            list.Fail(fmt::format("has {} rows, at most {}", list.Size(), bounds::kCount));
        for (size_t i = 0; i < list.Size(); ++i) {
            const engine::JsonReader row = list.At(i);
            row.RejectUnknown({"type", "playerBuilding", "enemyBuilding"});
            BuildingTeamData t;
            std::string typeName;
            t.type = ParseType(row, "type", &all->types_, &typeName);
            // Resolves one side of the row. An absent field gives null, which is valid; a
            // definition that is present must match both the row's kind and the side it is listed
            // under.
            auto ref = [&](std::string_view field, CharacterTeam team) -> const BuildingData* {
                if (!row.Has(field)) return nullptr;
                const std::string id = row.Require<std::string>(field);
                const BuildingData* d = all->FindDefinition(id);
                if (!d && broken.count(id)) return nullptr;  // its own file is reported already
                if (!d) row.Fail(field, "no building definition \"" + id + "\"");
                // Comparing values is enough because the definition and the row took theirs from
                // the same table.
                if (d->type != t.type)
                    row.Fail(field, "\"" + id + "\" is of type \"" + d->TypeName() +
                                        "\", the row is of type \"" + typeName + "\"");
                if (d->team != team)
                    row.Fail(field, "\"" + id + "\" is of the other team (" +
                                        std::string(ToString(d->team)) + ")");
                return d;
            };
            t.playerBuilding = ref("playerBuilding", CharacterTeam::Player);
            t.enemyBuilding = ref("enemyBuilding", CharacterTeam::Enemy);
            out.push_back(t);
        }
        return out;
    });
    if (!rows) {
        // When collecting, the catalogue is still returned with its definitions, but without any
        // rows.
        if (!problem(rows.Error())) return Result::Fail(rows.Error());
    } else {
        all->buildings = std::move(*rows);
    }
    return all;
}

engine::DataResult<std::shared_ptr<BuildingsDataAll>> BuildingsDataAll::LoadDefault(
    const engine::DataDir& data) {
    auto troops = TroopCatalogue::Load(data);
    if (!troops) return engine::DataResult<std::shared_ptr<BuildingsDataAll>>::Fail(troops.Error());
    // No report is passed, so the first problem ends the load.
    return Load(data, *troops);
}

}  // namespace game
