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
#include "engine/data/sprite_ids.h"
#include "game/content/grid_direction.h"
#include "game/core/character_team.h"

namespace game {

struct ItemData;
class TroopCatalogue;

enum class BuildingType { Sworder = 0, Archer = 1 };

std::string_view ToString(BuildingType type);
std::optional<BuildingType> BuildingTypeFromString(std::string_view name);

struct BuildingLevelUpgrade {
    float healthMul = 1;
    float spawnRateMul = 1;  // below 1 produces faster
    float troopDamageMul = 1;
    float troopHealthMul = 1;
    float costMul = 1;  // compounded like the others; nothing reads it

    static const BuildingLevelUpgrade Default;
};

struct BuildingData {
    std::string id;  // file stem under data/buildings/defs/
    BuildingType type = BuildingType::Sworder;
    CharacterTeam team = CharacterTeam::Player;
    GridDirection allowedDirections = GridDirection::None;
    const ItemData* spawnedItem = nullptr;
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
    // Empty when there are no pictures.
    std::string GetPrimaryBuildingSprite() const;
    // Entry cardLevel - 1 clamped into the array.
    std::string GetBuildingSprite(int cardLevel) const;

    // spawnedItem names a troop definition of `troops`, the pictures sprites of `sprites`; a
    // level step never weakens the card nor slows its production.
    static BuildingData Parse(const engine::JsonReader& r, std::string id,
                              const TroopCatalogue* troops, const engine::SpriteIds& sprites);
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

    // "catalogue.json" lists the rows by definition id; "defs/<id>.json" are the definitions;
    // troop definitions come from `troops`.
    static engine::DataResult<std::shared_ptr<BuildingsDataAll>> Load(
        const engine::DataDir& data, std::shared_ptr<const TroopCatalogue> troops,
        std::string_view dir = "buildings");
    // Troops from data/troops/, buildings from data/buildings/.
    static engine::DataResult<std::shared_ptr<BuildingsDataAll>> LoadDefault(
        const engine::DataDir& data);

    void SetTroops(std::shared_ptr<const TroopCatalogue> troops) { troops_ = std::move(troops); }

  private:
    std::shared_ptr<const TroopCatalogue> troops_;
    std::vector<std::unique_ptr<BuildingData>> definitions_;
};

}  // namespace game
