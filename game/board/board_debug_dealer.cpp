/*
 * Puts fort cards on the board without a drag or a purchase. Both key actions look for a free
 * place and then go through PutCard, which takes a card from the shared pool, gives it its
 * definition, level and paid state, and attaches it to the cell. A card that can't be used goes
 * back to the pool.
 */
#include "game/board/board_debug_dealer.h"

#include <algorithm>

#include "game/board/draggable_item.h"
#include "game/board/fort_instance.h"
#include "game/board/grid_holder.h"
#include "game/board/grid_parent.h"
#include "game/board/raycast_pointers.h"
#include "game/core/pool_manager.h"

namespace game {

void BoardDebugDealer::Update() {
    if (engine::Input::GetKeyDown(dealKey)) DealCard();
    if (engine::Input::GetKeyDown(offerKey)) OfferCard();
}

FortInstance* BoardDebugDealer::PutCard(GridHolder& cell, BuildingType type, int level,
                                        bool purchased, CharacterTeam team) {
    PoolManager* pm = PoolManager::Instance();
    if (!pm || !pm->GenericCardPool || !buildings) return nullptr;
    const BuildingData* def = buildings->GetBuildingData(type, team);
    if (!def) return nullptr;
    engine::GameObject* go = pm->GenericCardPool->Get();
    FortInstance* card = go ? go->GetComponent<FortInstance>() : nullptr;
    if (!card) {
        if (go) pm->GenericCardPool->Return(go);
        return nullptr;
    }
    card->InitBuilding(def);
    if (level > 0 && level != card->cardLevel) {
        card->cardLevel = level;
        // Changing the level alone would leave the health of the starting level, so both health
        // values are set again, never below zero.
        card->totalHealth = card->currentHealth = std::max(0.0f, def->GetHealthAtLevel(level));
        card->RefreshVisuals();
    }
    if (DraggableItem* drag = card->draggableItem.Get()) {
        drag->isPurchased = purchased;
        drag->isLocked = false;
        drag->isBeingDragged = false;
        // Drops the grid a probe had assumed before and points it at the new cell.
        for (const auto& p : drag->RaycastPoints)
            if (RaycastPointers* probe = p.Get()) {
                probe->ClearAssumedGrid();
                probe->CurrentGrid = &cell;
            }
    }
    if (!cell.AttachCard(card)) {
        pm->GenericCardPool->Return(go);
        return nullptr;
    }
    return card;
}

FortInstance* BoardDebugDealer::DealCard(BuildingType type, int level) {
    GridParent* grid = playerGrid.Get();
    if (!grid) return nullptr;
    for (const auto& h : grid->gridHolders) {
        GridHolder* cell = h.Get();
        if (!cell || cell->isLocked || cell->isFilled || !cell->gameObject().activeInHierarchy())
            continue;
        // The first free cell ends the search, even when PutCard returns null.
        return PutCard(*cell, type, level, true);
    }
    return nullptr;
}

FortInstance* BoardDebugDealer::OfferCard(BuildingType type, int level) {
    for (const auto& h : optionSlots) {
        GridHolder* slot = h.Get();
        if (!slot || slot->isFilled) continue;
        return PutCard(*slot, type, level, false);
    }
    return nullptr;
}

}  // namespace game
