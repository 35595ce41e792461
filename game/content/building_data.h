// The building catalogue: one read-only definition per building type and team (health, troop
// production interval, price, per-level multiplier steps, card pictures, unlock directions),
// paired by type into rows. Loaded once from data/buildings/ and never written at run time.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/data_loader.h"
#include "engine/data/data_report.h"
#include "engine/data/sprite_ids.h"
#include "game/content/grid_direction.h"
#include "game/core/character_team.h"

namespace game {

struct ItemData;
class TroopCatalogue;

// The kind of a building. The named members keep their values; every other kind is defined by
// the data (a new "type" name in buildings/) and gets the next free value, in the order the
// catalogue's rows first name it. Values live in memory only (nothing stores them).
enum class BuildingType { Sworder = 0, Archer = 1 };

// The names of the members; "Unknown" for a data-defined value (its name is in the catalogue).
std::string_view ToString(BuildingType type);
std::optional<BuildingType> BuildingTypeFromString(std::string_view name);

// The building kinds of one data set: the two members and the names the data adds.
class BuildingTypeTable {
  public:
    BuildingTypeTable();
    // The type of `name`, made the next value when the table does not know it yet.
    BuildingType Intern(std::string_view name);
    std::optional<BuildingType> Find(std::string_view name) const;
    // "" for a value the table does not hold.
    std::string_view Name(BuildingType type) const;
    // By value, from 0.
    const std::vector<std::string>& names() const { return names_; }

    // A type name is a letter then letters, digits or '_', at most 40 characters.
    static bool IsValidName(std::string_view name);

  private:
    std::vector<std::string> names_;
};

// The highest card level (startingLevel and the number of level steps stay below it).
inline constexpr int kMaxCardLevel = 100;

struct BuildingLevelUpgrade {
    float healthMul = 1;
    float spawnRateMul = 1;  // below 1 produces faster
    float troopDamageMul = 1;
    float troopHealthMul = 1;
    float costMul = 1;  // compounded like the others; nothing reads it
    // On the critical damage of each troop produced; a step that does not name it keeps pace
    // with its troopDamageMul, so a critical hit stays the same multiple of a normal one.
    float troopCriticalMul = 1;

    static const BuildingLevelUpgrade Default;
};

struct BuildingData {
    std::string id;  // file stem under data/buildings/defs/
    BuildingType type = BuildingType::Sworder;
    std::string typeName;  // the kind as the data names it; empty: a member's own name
    CharacterTeam team = CharacterTeam::Player;
    GridDirection allowedDirections = GridDirection::None;
    const ItemData* spawnedItem = nullptr;
    std::string spawnedItemId;  // as the file names it (a check may have left its troop out)
    float health = 100;
    float rateOfSpawn = 5;
    int buildingCost = 10;
    int startingLevel = 1;
    int rarity = 1;
    // Step i applies when a card goes from level i+1 to level i+2.
    std::vector<BuildingLevelUpgrade> upgrades;
    // Card picture per level (sprite ids); entry i shows level i+1.
    std::vector<std::string> buildingSprites;

    // The product of the steps up to `level`; levels past the last step keep the last value.
    BuildingLevelUpgrade GetCompoundedUpgrade(int level) const;
    float GetHealthAtLevel(int level) const;
    // Never below 0.1 s.
    float GetSpawnRateAtLevel(int level) const;
    float GetTroopDamageMulAtLevel(int level) const;
    float GetTroopHealthMulAtLevel(int level) const;
    float GetTroopCriticalMulAtLevel(int level) const;
    // Empty when there are no pictures.
    std::string GetPrimaryBuildingSprite() const;
    // Entry cardLevel - 1 clamped into the array.
    std::string GetBuildingSprite(int cardLevel) const;

    // The kind's name (the snapshot's and the log's): typeName, else the member's name.
    std::string TypeName() const {
        return typeName.empty() ? std::string(ToString(type)) : typeName;
    }
    // The highest level a card reaches: one past the last level step.
    int TopLevel() const { return static_cast<int>(upgrades.size()) + 1; }

    // spawnedItem names a troop definition of `troops`, the pictures sprites of `sprites`; a
    // level step never weakens the card nor slows its production. A new type name is added
    // to `types` (without a table only the two members are known).
    static BuildingData Parse(const engine::JsonReader& r, std::string id,
                              const TroopCatalogue* troops, const engine::SpriteIds& sprites,
                              BuildingTypeTable* types = nullptr);
};

struct BuildingTeamData {
    BuildingType type = BuildingType::Sworder;
    const BuildingData* playerBuilding = nullptr;  // may be absent
    const BuildingData* enemyBuilding = nullptr;   // may be absent
};

// The catalogue the match controller references. Owns its definitions and the troop
// definitions they produce, so every pointer it hands out lives as long as it does.
struct BuildingsDataAll {
    std::vector<BuildingTeamData> buildings;

    // The first row of that type; its player definition for Player, else its enemy one.
    const BuildingData* GetBuildingData(BuildingType type, CharacterTeam team) const;
    std::string GetBuildingSprite(BuildingType type, CharacterTeam team, int cardLevel) const;
    const ItemData* GetSpawnedItem(BuildingType type, CharacterTeam team) const;

    const TroopCatalogue* troops() const { return troops_.get(); }
    // Definitions by id, for tools and tests.
    const BuildingData* FindDefinition(std::string_view id) const;
    BuildingData& AddDefinition(BuildingData data);
    // Every definition loaded, in file order.
    std::vector<const BuildingData*> Definitions() const;

    // The kinds of this catalogue and their names.
    const BuildingTypeTable& types() const { return types_; }
    std::string_view TypeName(BuildingType type) const { return types_.Name(type); }

    // "catalogue.json" lists the rows by definition id; "defs/<id>.json" are the definitions;
    // troop definitions come from `troops`. With a collecting `report`, a bad definition is
    // reported there and left out, and rows naming it are not reported again.
    static engine::DataResult<std::shared_ptr<BuildingsDataAll>> Load(
        const engine::DataDir& data, std::shared_ptr<const TroopCatalogue> troops,
        std::string_view dir = "buildings", engine::DataReport* report = nullptr);
    // Troops from data/troops/, buildings from data/buildings/.
    static engine::DataResult<std::shared_ptr<BuildingsDataAll>> LoadDefault(
        const engine::DataDir& data);

    void SetTroops(std::shared_ptr<const TroopCatalogue> troops) { troops_ = std::move(troops); }

  private:
    std::shared_ptr<const TroopCatalogue> troops_;
    std::vector<std::unique_ptr<BuildingData>> definitions_;
    BuildingTypeTable types_;
};

}  // namespace game
