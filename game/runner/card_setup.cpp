/*
 * Puts one card straight onto a grid cell of the active scene, with no drag and no purchase. The
 * match, target, definition, side, level and cell are checked before anything changes, so a
 * refusal there leaves the board as it was and only fills `why`. After that the cell is emptied
 * and opened, and a card from the pool is initialised, levelled and attached, in that order.
 */
#include "game/runner/card_setup.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "game/board/building_data_handler.h"
#include "game/board/draggable_item.h"
#include "game/board/fort_instance.h"
#include "game/board/grid_holder.h"
#include "game/board/grid_parent.h"
#include "game/board/raycast_pointers.h"
#include "game/economy/card_pool_access.h"
#include "game/economy/enemy_ai_grid_controller.h"
#include "game/match/game_manager.h"

namespace game::runner {

bool PutCard(const Target& at, const std::string& building, int level, std::string& why) {
    engine::Scene* scene = engine::Runtime::Get().scenes.activeScene();
    GameManager* gm = GameManager::Instance();
    if (!scene || !gm || !HasCardPool()) {
        why = "put: there is no match to put a card in";
        return false;
    }
    if (at.kind != Target::Kind::Cell) {
        why = "put: \"at\" must be a cell (cell:player:I or cell:enemy:I), got " + at.text;
        return false;
    }
    const BuildingDataHandler* tables = scene->FindObjectOfType<BuildingDataHandler>(true);
    const BuildingsDataAll* all = tables ? tables->catalogue : nullptr;
    const BuildingData* def = all ? all->FindDefinition(building) : nullptr;
    if (!def) {
        why = "put: unknown building \"" + building + "\" (an id of buildings/defs/)";
        return false;
    }
    if (def->team != at.team) {
        why = "put: \"" + building + "\" is a " + std::string(ToString(def->team)) + " building; " +
              at.text + " is on the other side's grid";
        return false;
    }
    // With a top level of 3, levels 1 to 3 pass while 0 and 4 are refused.
    if (level < 1 || level > def->TopLevel()) {
        why = "put: level " + std::to_string(level) + " is not a level of \"" + building +
              "\" (1 to " + std::to_string(def->TopLevel()) + ")";
        return false;
    }
    // The loop does not stop at a match: if several live grids belong to the team, the last one
    // found is used.
    GridParent* grid = nullptr;
    for (GridParent* g : scene->FindObjectsOfType<GridParent>())
        if (g->characterTeam == at.team && !g->gameObject().IsDestroyed()) grid = g;
    // The index is compared as an int, so -1 is refused here instead of becoming a huge size_t in
    // the lookup below.
    if (!grid || at.index < 0 || at.index >= static_cast<int>(grid->gridHolders.size())) {
        why = "put: there is no cell " + at.text;
        return false;
    }
    GridHolder* cell = grid->gridHolders[static_cast<size_t>(at.index)].Get();
    if (!cell) {
        why = "put: there is no cell " + at.text;
        return false;
    }
    if (at.team == CharacterTeam::Enemy)
        if (auto* builder = scene->FindObjectOfType<EnemyAIGridController>())
            builder->SetBuildProcessingEnabled(false);
    // The staged card takes the place of whatever stood there.
    if (FortInstance* old = cell->AttachedCard.Get()) ReturnPooledCard(old);
    if (cell->isLocked) cell->Unlock();
    FortInstance* card = TakeOwnedCard(cell->transform().position());
    if (!card) {
        why = "put: the card pool gave no card";
        return false;
    }
    card->InitBuilding(def);
    card->characterTeam = def->team;
    // Runs after InitBuilding because it compares with the level the card has by then. A changed
    // level also resets both health values, so the card starts at full health, never below zero.
    if (level != card->cardLevel) {
        card->cardLevel = level;
        card->totalHealth = card->currentHealth = std::max(0.0f, def->GetHealthAtLevel(level));
        card->RefreshVisuals();
    }
    // The drag probes must name the new cell before the attach, with any assumed grid dropped
    // first.
    if (DraggableItem* drag = card->draggableItem.Get()) {
        for (const auto& p : drag->RaycastPoints)
            if (RaycastPointers* probe = p.Get()) {
                probe->ClearAssumedGrid();
                probe->CurrentGrid = cell;
            }
    }
    // A refused card goes back to the pool, so it is not left in the scene without a cell.
    if (!cell->AttachCard(card)) {
        ReturnPooledCard(card);
        why = "put: " + at.text + " refused the card";
        return false;
    }
    return true;
}

}  // namespace game::runner
