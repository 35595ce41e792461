// A testing aid, built only with --debug-keys: a key deals a paid card onto the first free cell
// of the player grid, another offers an unpaid one on the first empty option slot. Tests call
// the same operations to build boards card by card.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/input/input.h"
#include "game/content/building_data.h"

namespace game {

class FortInstance;
class GridHolder;
class GridParent;

class BoardDebugDealer : public engine::Component {
  public:
    const BuildingsDataAll* buildings = nullptr;
    engine::Ref<GridParent> playerGrid;
    std::vector<engine::Ref<GridHolder>> optionSlots;
    engine::Key dealKey = engine::Key::C;
    engine::Key offerKey = engine::Key::V;

    void Update() override;

    // A paid card of the player's definition of `type`, at `level` (the definition's starting
    // level when 0), on the first free unlocked cell; null when there is none, or no pool or
    // definition.
    FortInstance* DealCard(BuildingType type = BuildingType::Sworder, int level = 0);
    // The same, unpaid, on the first empty option slot.
    FortInstance* OfferCard(BuildingType type = BuildingType::Sworder, int level = 0);
    // A card of the `team` definition of `type` on any cell or slot (tests build boards card
    // by card).
    FortInstance* PutCard(GridHolder& cell, BuildingType type, int level, bool purchased,
                          CharacterTeam team = CharacterTeam::Player);
};

}  // namespace game
