// The match's building lookup tables, one per team, rebuilt from the match's building catalogue
// when the component starts (and on demand by the enemy builder).
#pragma once

#include <vector>

#include "engine/core/event.h"
#include "engine/core/singleton.h"
#include "game/content/building_info.h"

namespace game {

class BuildingDataHandler : public engine::Singleton<BuildingDataHandler> {
  public:
    std::vector<BuildingInfo> playerBuildings;
    std::vector<BuildingInfo> enemyBuildings;
    const std::vector<BuildingInfo>& allTroopsData() const { return playerBuildings; }

    // Raised after every load; the card tray rebuilds its cards on it.
    engine::Event<> OnLoaded;

    void Start() override;

    // The match's catalogue, set by the scene; the tables load from it.
    const BuildingsDataAll* catalogue = nullptr;

    void LoadFromGameManager();
    // Loads straight from a catalogue (LoadFromGameManager passes `catalogue`).
    void LoadFrom(const BuildingsDataAll* source);

    const std::vector<BuildingInfo>& GetBuildings(CharacterTeam team) const;
    const BuildingInfo* GetBuildingInfo(BuildingType type, CharacterTeam team) const;
    int GetBuildingCost(BuildingType type, CharacterTeam team) const;
    static int GetBuildingCost(const BuildingInfo* info);

    static BuildingInfo CreateBuildingInfo(BuildingType type, const BuildingData* buildingData,
                                           const std::vector<BuildingInfo>* previousInfos);
    static const BuildingInfo* FindBuildingInfo(BuildingType type,
                                                const std::vector<BuildingInfo>* infos);
    static std::string ResolveBuildingIcon(const BuildingData* buildingData);
    static int ResolveBuildingPoints(const BuildingData* buildingData,
                                     const BuildingInfo* previousInfo);
};

// A scene may use either name.
class TroopsDataHandler : public BuildingDataHandler {};

}  // namespace game
