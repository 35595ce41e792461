// A drop probe: a point on a card that looks at the cell under it while the card is dragged,
// lights it as drop or merge target, and on release moves the card onto it or back to where
// the card came from.
#pragma once

#include <utility>

#include <glm/vec4.hpp>

#include "engine/core/object.h"
#include "game/content/grid_direction.h"

namespace game {

class DraggableItem;
class GridHolder;

class RaycastPointers : public engine::Component {
  public:
    engine::Ref<GridHolder> CurrentGrid;  // the cell or slot the card stands on
    engine::Ref<GridHolder> AssumedGrid;  // the cell lit as drop or merge target
    engine::Ref<DraggableItem> draggableItem;
    bool upgradable = false;
    bool GotHit = false;

    void InitThisPoint(DraggableItem* k) { draggableItem = k; }
    // The card leaves its cell (without its detach step).
    void OnStartDrag();
    bool IsDropTeamValid(const GridHolder* grid) const;
    // (free target found, merge target found)
    std::pair<bool, bool> CheckHit();
    void ClearAssumedGrid();
    void ClearPreviewState() { ClearAssumedGrid(); }
    void SwapColor(const glm::vec4& k);
    void SwitchGrid();
    void OnEndDrag(bool allhit);

    static GridDirection GetMergeResultDirections(const GridHolder* targetHolder);

  private:
    void AttachBack();
};

}  // namespace game
