// Builds the match board from its layout: the player and enemy grids laid out by their
// arrangers, the shared card effects, the fort-card template the card pool copies, the drag
// controller with its sell zone, the in-match coins with their HUD label, the building
// tables, and the debug dealer that hands the player cards until the shop exists.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/board/board_layout.h"
#include "game/core/character_team.h"

namespace game {

class BoardDebugDealer;
class BuildingDataHandler;
class CardSellZone;
class CoinsManager;
class DragManager;
class GridHolder;
class GridParent;
class PoolManager;
class UXmanager;

struct BoardObjects {
    GridParent* playerGrid = nullptr;
    GridParent* enemyGrid = nullptr;
    std::vector<GridHolder*> optionSlots;
    UXmanager* effects = nullptr;
    DragManager* dragManager = nullptr;
    CardSellZone* sellZone = nullptr;
    CoinsManager* coins = nullptr;
    BuildingDataHandler* buildingTables = nullptr;
    BoardDebugDealer* dealer = nullptr;  // null when the layout turns it off
};

// One grid of the layout under `parent`: a GridParent with its arranger and cells, neighbours
// linked, lock numbers set. The cells initialise when the grid starts.
GridParent* BuildGrid(engine::Scene& scene, engine::Transform& parent, const BoardGridLayout& grid,
                      CharacterTeam team, const BoardLayout& layout, const char* name);

// The fort card the pool copies: picture and fill picture on a world canvas, drag behaviour,
// one drop probe, hammer, troop spawn points. Built inactive.
engine::Template FortCardTemplate(engine::Ref<UXmanager> effects, float cardSize);

// Everything of the board. Call while building the match scene, before the match controller
// is created and before the pool manager activates (it sets pools.Card); `content` must stay
// alive as long as the scene (the match controller keeps a pointer to its catalogue).
BoardObjects BuildBoard(engine::Scene& scene, engine::Transform& world, engine::Transform& hud,
                        PoolManager& pools, std::shared_ptr<const BoardContent> content);

}  // namespace game
