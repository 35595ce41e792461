// The authored rewards between waves: the powerup definitions the panel offers for in-match
// coins (data/powerups/powerups.json) and the choices of the building card popup
// (data/powerups/building_popup.json). Read once; every match plays copies.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/data/data_loader.h"
#include "engine/data/json_reader.h"
#include "game/content/building_data.h"
#include "game/content/upgrade_type.h"

namespace game {

// How a claim changes its parameter.
enum class PowerupType {
    Temproary = 0,         // add valueIncrease, then percentIncrease percent
    ValueIncrement = 1,    // add valueIncrease
    PercentIncrement = 2,  // add percentIncrease percent
};

std::string_view ToString(PowerupType type);

// False for the kinds that mean nothing in this game (they come from another game's parameter
// table): such a kind is refused as an offer.
bool IsOfferableKind(UpgradeType type);

struct PowerupDefinition {
    std::string name;
    UpgradeType upgradeType = UpgradeType::AttackIncrease;
    int price = 0;  // 0: free
    int priceIncrement = 0;
    int valueIncrease = 0;
    int percentIncrease = 0;
    PowerupType powertype = PowerupType::ValueIncrement;
    int level = 0;     // claims so far
    int maxLevel = 0;  // 0 or less: unlimited

    bool isHealthIncrement() const { return upgradeType == UpgradeType::Heal; }
    bool IsMaxed() const { return maxLevel > 0 && level >= maxLevel; }

    static PowerupDefinition Parse(const engine::JsonReader& r);
};

// One choice of the building card popup. `building` names the player building definition to
// spawn (several buildings share a type); without it the type's first definition is used.
struct PowerupSpec {
    int level = 1;  // shown on the choice; the card takes its definition's starting level
    std::string name;
    BuildingType buildingType = BuildingType::Sworder;
    bool all = false;  // spawns on every free cell at once
    std::string building;

    // With `types`, `buildingType` may be any kind of that catalogue; else Sworder or Archer.
    static PowerupSpec Parse(const engine::JsonReader& r, const BuildingTypeTable* types = nullptr);
};

struct PowerupContent {
    std::vector<PowerupDefinition> definitions;
    std::vector<PowerupSpec> buildingChoices;
};

inline constexpr const char* kPowerupsPath = "powerups/powerups.json";
inline constexpr const char* kBuildingPopupPath = "powerups/building_popup.json";

// {"powerups": [...]} with at least one definition.
std::vector<PowerupDefinition> ParsePowerupDefinitions(const engine::JsonReader& r);
// {"choices": [...]}; with `buildings`, a named building must be a player definition of the
// catalogue whose type matches the choice's.
std::vector<PowerupSpec> ParseBuildingChoices(const engine::JsonReader& r,
                                              const BuildingsDataAll* buildings = nullptr);
// Both files; a data directory without powerups/ has no rewards.
engine::DataResult<PowerupContent> LoadPowerupContent(const engine::DataDir& data,
                                                      const BuildingsDataAll* buildings = nullptr);

}  // namespace game
