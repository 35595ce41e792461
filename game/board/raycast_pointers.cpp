/*
 * Finds the cell under a dragged card, lights it, and settles the card when the drag ends.
 * CheckHit keeps its choice in AssumedGrid, and SwitchGrid later acts on that reference without
 * casting again, so a drop follows the last check. CurrentGrid keeps naming the cell of origin
 * throughout the drag, which is what lets a failed drop put the card back.
 */
#include "game/board/raycast_pointers.h"

#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "game/board/draggable_item.h"
#include "game/board/fort_instance.h"
#include "game/board/grid_holder.h"
#include "game/content/building_data.h"

namespace game {

namespace {

FortInstance* CardOf(const DraggableItem* item) {
    return item ? item->card.Get() : nullptr;
}

}  // namespace

void RaycastPointers::OnStartDrag() {
    // Only the fill is removed; CurrentGrid stays set because AttachBack needs it if the drop
    // fails.
    if (GridHolder* cell = CurrentGrid.Get()) cell->RemoveFill();
}

bool RaycastPointers::IsDropTeamValid(const GridHolder* grid) const {
    const FortInstance* card = CardOf(draggableItem.Get());
    if (!grid || !card) return false;
    return grid->IsDropTeamCompatible(card);
}

std::pair<bool, bool> RaycastPointers::CheckHit() {
    DraggableItem* item = draggableItem.Get();
    FortInstance* card = CardOf(item);
    const glm::vec3 p = transform().position();
    const int mask = item ? item->GridLayers : engine::LayerMask::kDefaultRaycastLayers;
    // The direction is zero, so the cast tests the spot under this point and does not sweep across
    // neighbouring cells.
    engine::RaycastHit2D hit = engine::Physics2D::Raycast({p.x, p.y}, {0.0f, 0.0f}, 5.0f, mask);
    GridHolder* cell = hit ? hit.collider->gameObject().GetComponent<GridHolder>() : nullptr;

    std::pair<bool, bool> result{false, false};
    if (!cell || !card || !IsDropTeamValid(cell) || cell->isOptionCardHolder) {
        // Shop slots are no drop or merge target: a card reaches its slot only by going back.
        ClearAssumedGrid();
    } else if (!cell->isFilled) {
        IPlacementGate* gate = IPlacementGate::Current();
        // The gate is asked only about cells of the player's team; with no gate present nothing is
        // refused.
        const bool refused = gate && cell->EffectiveTeam() == CharacterTeam::Player &&
                             !gate->IsPlacementAllowed(cell);
        if (refused) {
            ClearAssumedGrid();
        } else {
            // A cell that is already lit is left alone, so repeated checks over the same cell do
            // not restart its highlight. On a change the old cell is cleared first, since
            // AssumedGrid can name only one.
            if (AssumedGrid.Get() != cell) {
                ClearAssumedGrid();
                AssumedGrid = cell;
                cell->Assume();
            }
            result = {true, false};
        }
    } else {
        // Levels only, whatever the building types; a dead or deactivated card takes no merge.
        // A merge is a placement too: the tutorial's gate decides where it may happen.
        FortInstance* other = cell->AttachedCard.Get();
        IPlacementGate* gate = IPlacementGate::Current();
        const bool refused = gate && cell->EffectiveTeam() == CharacterTeam::Player &&
                             !gate->IsPlacementAllowed(cell);
        // A filled cell whose card reference is empty fails here and counts as no target.
        if (other && !refused && other->CanBeMergeTarget() && other->IsSameLevel(card)) {
            if (AssumedGrid.Get() != cell) {
                ClearAssumedGrid();
                AssumedGrid = cell;
                cell->AssumeAsMergeable();
                // The preview shows the directions of the card standing on the cell, not those of
                // the dragged card.
                cell->ShowMergeNeighbourPreview(GetMergeResultDirections(cell));
            }
            result = {false, true};
        } else {
            ClearAssumedGrid();
        }
    }
    // The members mirror the returned pair; at most one of the two is true.
    GotHit = result.first;
    upgradable = result.second;
    return result;
}

void RaycastPointers::ClearAssumedGrid() {
    GridHolder* cell = AssumedGrid.Get();
    if (!cell) {
        // The cell may be gone while the reference still holds a stale value, so it is reset here
        // too.
        AssumedGrid.Reset();
        return;
    }
    // The neighbour preview is cleared whichever way the cell was lit, so callers need not know if
    // it was a drop or a merge target.
    cell->ClearMergeNeighbourPreview();
    cell->Unassume();
    AssumedGrid.Reset();
}

void RaycastPointers::SwapColor(const glm::vec4& k) {
    if (GridHolder* cell = AssumedGrid.Get()) cell->SwapColor(k);
}

void RaycastPointers::AttachBack() {
    if (GridHolder* cell = CurrentGrid.Get()) cell->AttachCard(CardOf(draggableItem.Get()));
}

void RaycastPointers::SwitchGrid() {
    GridHolder* target = AssumedGrid.Get();
    // The team is tested again at release, and a cell that no longer fits sends the card back.
    // Whether the cell is free is not tested here.
    if (target && IsDropTeamValid(target)) {
        // The old cell is emptied before CurrentGrid changes, because afterwards nothing here
        // refers to it.
        if (GridHolder* old = CurrentGrid.Get()) old->RemoveFill();
        CurrentGrid = target;
        target->AttachCard(CardOf(draggableItem.Get()));
        ClearAssumedGrid();
    } else if (target) {
        ClearAssumedGrid();
        AttachBack();
    } else {
        AttachBack();
    }
}

void RaycastPointers::OnEndDrag(bool allhit) {
    // The caller decides whether the whole card fits. One failed point must send the card back
    // even if this point found a cell of its own.
    if (allhit) {
        SwitchGrid();
        return;
    }
    ClearAssumedGrid();
    AttachBack();
}

GridDirection RaycastPointers::GetMergeResultDirections(const GridHolder* targetHolder) {
    if (!targetHolder) return GridDirection::None;
    const FortInstance* card = targetHolder->AttachedCard.Get();
    if (!card || !card->buildingData) return GridDirection::None;
    return card->buildingData->allowedDirections;
}

}  // namespace game
