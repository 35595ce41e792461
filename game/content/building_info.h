// One run-time row of the building tables: a catalogue row resolved for one team at load.
#pragma once

#include <string>

#include "game/content/building_data.h"

namespace game {

struct BuildingInfo {
    BuildingType buildingType = BuildingType::Sworder;
    int buildingPoints = 0;                      // informational; prices read buildingCost
    std::string buildingIcon;                    // sprite id shown on tray cards
    const BuildingData* buildingUnit = nullptr;  // absent when the row has no definition
};

}  // namespace game
