// The player grid as the building card popup sees it: its cells by index, whether each can
// take a card now, and the spawn of a popup choice's card onto one; the cells' attach events
// are forwarded to the popup for as long as this component lives.
#pragma once

#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/powerups/powerup_popup.h"

namespace game {

struct BuildingsDataAll;
class DragManager;
class GridParent;
class GearSelectorManager;

class BuildingPopupCells : public engine::Component {
  public:
    engine::Ref<GridParent> grid;
    engine::Ref<PowerupDummy> dummy;
    engine::Ref<DragManager> dragManager;  // tells which cell's card is lifted; may be absent
    // Definitions by id for choices that name their building; the roll's by type otherwise.
    const BuildingsDataAll* catalogue = nullptr;
    engine::Ref<GearSelectorManager> selector;

    // Hands the grid to the dummy and starts forwarding the attach events.
    void Bind();
    void OnDestroy() override;

    // The player definition a choice spawns, or null.
    const BuildingData* DefinitionFor(const PowerupSpec& spec) const;

  private:
    bool CanReceive(int cell) const;
    bool Spawn(int cell, const PowerupSpec& spec);
    struct Subscription {
        engine::Ref<engine::Component> cell;
        engine::EventToken token = 0;
    };
    std::vector<Subscription> subscriptions_;
};

}  // namespace game
