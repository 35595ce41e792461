// Sessions of the headless runner on a throwaway store, and a scene registrar that builds a
// whole match (board, shop, tray, enemy builder, units and hero) into the game's match scene
// for as long as the match scene does not build them itself.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "engine/save/key_value_store.h"
#include "game/board/board_builder.h"
#include "game/board/board_layout.h"
#include "game/board/building_data_handler.h"
#include "game/board/drag_manager.h"
#include "game/board/grid_holder.h"
#include "game/board/grid_parent.h"
#include "game/combat/combat_templates.h"
#include "game/combat/guns_handler.h"
#include "game/combat/unified_character_handler.h"
#include "game/content/combat_content.h"
#include "game/economy/economy_builder.h"
#include "game/economy/ui_gear_purchase.h"
#include "game/match/game_manager.h"
#include "game/runner/session.h"
#include "game/runner/temp_store.h"
#include "game/scenes/game_scenes.h"
#include "game/scenes/launch_context.h"
#include "game/scenes/standard_hooks.h"
#include "support/stand_ins.h"

namespace game::runner::testing {

// Finds the board's pieces in a match scene that is being built (the standard hooks made them).
inline BoardObjects FindBoard(engine::Scene& scene) {
    BoardObjects b;
    for (GridParent* g : scene.FindObjectsOfType<GridParent>())
        (g->characterTeam == CharacterTeam::Player ? b.playerGrid : b.enemyGrid) = g;
    for (GridHolder* h : scene.FindObjectsOfType<GridHolder>())
        if (h->isOptionCardHolder) b.optionSlots.push_back(h);
    b.dragManager = scene.FindObjectOfType<DragManager>();
    b.buildingTables = scene.FindObjectOfType<BuildingDataHandler>();
    return b;
}

// The game's scenes with the production hooks, exactly as the executable installs them.
inline bool RegisterFullMatch(engine::Runtime& rt, const LaunchContext& ctx) {
    return RegisterScenes(rt, ctx);
}

class RunnerTest : public ::testing::Test {
  protected:
    engine::LogCapture log;  // keeps the game's lines off stderr
    std::unique_ptr<TempStore> temp;

    void SetUp() override {
        std::string error;
        temp = TempStore::Create(error);
        ASSERT_TRUE(temp) << error;
    }

    SessionConfig Config(uint64_t seed = 7, bool fullMatch = true) const {
        SessionConfig c;
        c.dataDir = FORTMERGE_DATA_DIR;
        c.savePath = temp->path();
        c.seed = seed;
        if (fullMatch) c.registerScenes = RegisterFullMatch;
        return c;
    }

    // The answers of a whole script, one per line.
    static std::string Run(Session& s, const std::string& script, int* status = nullptr) {
        std::istringstream in(script);
        std::ostringstream out;
        const int st = s.RunScript(in, out);
        if (status) *status = st;
        return out.str();
    }
};

}  // namespace game::runner::testing
