// Builds the match board from its layout: the player and enemy grids laid out by their
// arrangers, the shared card effects, the fort-card template the card pool copies, the drag
// controller with its sell zone, the in-match coins with their HUD label, the building
// tables, and (with debug keys) the dealer that hands out cards by key.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/board/board_layout.h"
#include "game/board/grid_holder.h"
#include "game/core/character_team.h"

namespace engine {
class Camera;
}

namespace game {

class BoardDebugDealer;
class BuildingDataHandler;
class CardSellZone;
class CharacterHandlerPool;
class CoinsManager;
class DragManager;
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
    BoardDebugDealer* dealer = nullptr;  // only with debug keys
};

// What the board takes from the rest of the match scene.
struct BoardSceneInputs {
    engine::Camera* camera = nullptr;        // picks cards (the scene's main camera when null)
    CharacterHandlerPool* troops = nullptr;  // where placed forts take their troops from
    GridColors colors;                       // the cells' tints
    float startCoins = 0;                    // the in-match balance at the match start
    bool debugKeys = false;                  // build the dealer with its keys
};

// One grid of the layout under `parent`: a GridParent with its arranger and cells, neighbours
// linked, lock numbers set. The cells initialise when the grid starts.
GridParent* BuildGrid(engine::Scene& scene, engine::Transform& parent, const BoardGridLayout& grid,
                      CharacterTeam team, const BoardLayout& layout, const char* name,
                      const GridColors& colors = {});

// The fort card the pool copies: picture and fill picture on a world canvas, drag behaviour,
// one drop probe, hammer, troop spawn points. Built inactive.
engine::Template FortCardTemplate(engine::Ref<UXmanager> effects, float cardSize,
                                  engine::Ref<DragManager> dragManager = nullptr,
                                  engine::Ref<CharacterHandlerPool> troops = nullptr);

// Everything of the board. Call while building the match scene, before the match controller
// is created and before the pool manager activates (it sets pools.Card). The scene keeps
// `content` alive (the cards point into its catalogue).
BoardObjects BuildBoard(engine::Scene& scene, engine::Transform& world, engine::Transform& hud,
                        PoolManager& pools, std::shared_ptr<const BoardContent> content,
                        const BoardSceneInputs& inputs = {});

}  // namespace game
