/*
 * Builds one flat table of building entries per team from the catalogue and answers lookups by
 * type. Each load replaces both tables, carrying over earlier points where the catalogue gives no
 * cost, and then raises OnLoaded so listeners can rebuild. Entries keep raw pointers into the
 * catalogue, so it must outlive the tables.
 */
#include "game/board/building_data_handler.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/content/item_data.h"

namespace game {

void BuildingDataHandler::Start() {
    LoadFromGameManager();
}

void BuildingDataHandler::LoadFromGameManager() {
    LoadFrom(catalogue);
}

void BuildingDataHandler::LoadFrom(const BuildingsDataAll* source) {
    // A missing catalogue empties both tables and still raises OnLoaded, so listeners drop what
    // they built from the old entries.
    if (!source) {
        engine::Log::Warn("BuildingDataHandler: GameManager.BuildingsDataAll is missing.");
        playerBuildings.clear();
        enemyBuildings.clear();
        OnLoaded.Invoke();
        return;
    }
    // The old tables are moved aside, not discarded, because CreateBuildingInfo looks up earlier
    // points in them while the new ones are filled.
    const std::vector<BuildingInfo> previousPlayer = std::move(playerBuildings);
    const std::vector<BuildingInfo> previousEnemy = std::move(enemyBuildings);
    // A moved-from vector is valid but its content is unspecified, so it is cleared before being
    // refilled.
    playerBuildings.clear();
    enemyBuildings.clear();
    playerBuildings.reserve(source->buildings.size());
    enemyBuildings.reserve(source->buildings.size());
    // Each catalogue row adds one entry to both tables, even when a team's building is null, so
    // the same index means the same type for either team.
    for (const BuildingTeamData& row : source->buildings) {
        playerBuildings.push_back(
            CreateBuildingInfo(row.type, row.playerBuilding, &previousPlayer));
        enemyBuildings.push_back(CreateBuildingInfo(row.type, row.enemyBuilding, &previousEnemy));
    }
    // Raised only after both tables are complete, so a listener may query either team.
    OnLoaded.Invoke();
    engine::Log::Info("BuildingDataHandler: Loaded " + std::to_string(playerBuildings.size()) +
                      " player buildings and " + std::to_string(enemyBuildings.size()) +
                      " enemy buildings.");
}

// Any team other than Enemy reads the player table.
const std::vector<BuildingInfo>& BuildingDataHandler::GetBuildings(CharacterTeam team) const {
    return team == CharacterTeam::Enemy ? enemyBuildings : playerBuildings;
}

// Returns the first entry of that type, or null. The pointer goes into the table's storage and
// must not be kept across a load.
const BuildingInfo* BuildingDataHandler::GetBuildingInfo(BuildingType type,
                                                         CharacterTeam team) const {
    for (const BuildingInfo& info : GetBuildings(team))
        if (info.buildingType == type) return &info;
    return nullptr;
}

int BuildingDataHandler::GetBuildingCost(BuildingType type, CharacterTeam team) const {
    return GetBuildingCost(GetBuildingInfo(type, team));
}

// An unknown type or an entry without a building costs 0, the same as a free one, and a negative
// cost is raised to 0. Use GetBuildingInfo to tell these apart.
int BuildingDataHandler::GetBuildingCost(const BuildingInfo* info) {
    if (!info || !info->buildingUnit) return 0;
    return std::max(0, info->buildingUnit->buildingCost);
}

BuildingInfo BuildingDataHandler::CreateBuildingInfo(
    BuildingType type, const BuildingData* buildingData,
    const std::vector<BuildingInfo>* previousInfos) {
    const BuildingInfo* previous = FindBuildingInfo(type, previousInfos);
    BuildingInfo info;
    info.buildingType = type;
    info.buildingUnit = buildingData;
    info.buildingPoints = ResolveBuildingPoints(buildingData, previous);
    info.buildingIcon = ResolveBuildingIcon(buildingData);
    return info;
}

const BuildingInfo* BuildingDataHandler::FindBuildingInfo(BuildingType type,
                                                          const std::vector<BuildingInfo>* infos) {
    if (!infos) return nullptr;
    for (const BuildingInfo& info : *infos)
        if (info.buildingType == type) return &info;
    return nullptr;
}

// The first building sprite wins, then the icon of the item it spawns; with neither, the result is
// an empty string.
std::string BuildingDataHandler::ResolveBuildingIcon(const BuildingData* buildingData) {
    if (!buildingData) return {};
    if (!buildingData->buildingSprites.empty()) return buildingData->buildingSprites.front();
    if (buildingData->spawnedItem) return buildingData->spawnedItem->troopIcon;
    return {};
}

// A positive cost sets the points. Otherwise the previous load's points are kept: with cost 0 and
// 5 points before, the entry stays at 5, and on a first load it gets 0.
int BuildingDataHandler::ResolveBuildingPoints(const BuildingData* buildingData,
                                               const BuildingInfo* previousInfo) {
    if (buildingData && buildingData->buildingCost > 0) return buildingData->buildingCost;
    if (previousInfo) return std::max(0, previousInfo->buildingPoints);
    return 0;
}

}  // namespace game
