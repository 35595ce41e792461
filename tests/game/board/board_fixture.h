// The real match scene (on the shared runtime fixture) with the board built into it, pointer
// input that tests inject, and helpers to put cards on cells and drag them with the pointer.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "game/board/board_builder.h"
#include "game/board/board_debug_dealer.h"
#include "game/board/drag_manager.h"
#include "game/board/draggable_item.h"
#include "game/board/fort_instance.h"
#include "game/board/grid_holder.h"
#include "game/board/grid_parent.h"
#include "game/board/raycast_pointers.h"
#include "game/content/building_data.h"
#include "game/content/item_data.h"
#include "game/core/coins_manager.h"
#include "game/core/extension_class.h"
#include "game/core/save_store.h"
#include "game/core/troop_manager.h"
#include "game/match/game_manager.h"
#include "game/scenes/game_scenes.h"
#include "support/runtime_fixture.h"
#include "support/stand_ins.h"

namespace game::testing {

// Loads the content, registers the scenes with a hook that builds the board, and opens the match
// before the test body runs. Tests then reach the board through the short accessors and act on it
// with injected gestures that step the runtime.
class MatchBoardTest : public RuntimeFixture {
  protected:
    // Owned by the runtime, which takes the system in Open; this pointer is just for injecting
    // events.
    engine::InputSystem* input = nullptr;
    std::shared_ptr<const BoardContent> boardContent;
    // Filled by the match hook while the scene is being built, so its pointers mean nothing before
    // that.
    BoardObjects board;
    // Runs inside the match build, after the board (tests swap templates here).
    std::function<void(MatchBuildContext&)> extraHook;

    // A failed ASSERT leaves Open early, and gtest then skips the test body, so tests can use the
    // board and the GameManager without checking them again. An extraHook meant for this first
    // scene must be set before Open runs.
    void SetUp() override { Open(); }

    void Open() {
        input = rt.AddSystem(std::make_unique<engine::InputSystem>());
        engine::DataDir dir(FORTMERGE_DATA_DIR);
        auto content = LoadGameContent(dir);
        ASSERT_TRUE(content) << content.Error();
        // Set before the scene loads, because the hook below passes it to BuildBoard.
        boardContent = (*content)->board;
        SceneHooks hooks;
        // Runs later, during the scene build, and so captures the fixture and no locals of Open.
        hooks.match.push_back([this](MatchBuildContext& c) {
            AddStandInHeroAndFightButton(c);
            BoardSceneInputs inputs;
            inputs.camera = c.camera;
            inputs.troops = &c.unitPool;
            inputs.colors = c.content.matchLayout.gridColors;
            inputs.startCoins = static_cast<float>(c.content.gameData.defaultCoins);
            inputs.debugKeys = true;
            board = BuildBoard(c.scene, c.world, c.canvas, c.poolManager, boardContent, inputs);
            if (extraHook) extraHook(c);
        });
        RegisterScenes(rt, *content, *store, std::move(hooks));
        rt.scenes.LoadScene((*content)->boot.sceneMargin);
        rt.Step();
        rt.Step();
        // Read after two steps; the asserts below require the match to have reached CardsArrange
        // by then.
        scene = rt.scenes.activeScene();
        ASSERT_NE(GameManager::Instance(), nullptr);
        ASSERT_EQ(GameManager::Instance()->state, GameState::CardsArrange);
        ASSERT_NE(board.playerGrid, nullptr);
    }

    GameManager& gm() { return *GameManager::Instance(); }
    DragManager& drag() { return *board.dragManager; }
    CoinsManager& coins() { return *board.coins; }
    // The index is not checked here. Cells are numbered row by row: the drag tests count on cell 4
    // being the Up neighbour of cell 0.
    GridHolder* Player(int i) {
        return board.playerGrid->gridHolders[static_cast<size_t>(i)].Get();
    }
    GridHolder* Enemy(int i) { return board.enemyGrid->gridHolders[static_cast<size_t>(i)].Get(); }
    GridHolder* Slot(int i) { return board.optionSlots[static_cast<size_t>(i)]; }

    const BuildingData* Def(BuildingType type, CharacterTeam team = CharacterTeam::Player) {
        return boardContent->buildings->GetBuildingData(type, team);
    }

    // The team is not taken from the cell, so a card for an enemy cell needs CharacterTeam::Enemy
    // passed as well. Passing purchased as false gives a shop card that still has to be paid for.
    FortInstance* Put(GridHolder* cell, int level = 1, BuildingType type = BuildingType::Sworder,
                      bool purchased = true, CharacterTeam team = CharacterTeam::Player) {
        FortInstance* card = board.dealer->PutCard(*cell, type, level, purchased, team);
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        // After a failure the caller still receives the null pointer.
        EXPECT_NE(card, nullptr);
        return card;
    }

    // Whether the cell's highlight shows this sprite.
    static bool Lit(GridHolder* cell, std::string_view sprite) {
        // A cell without a highlight counts as unlit, and so does a hidden highlight, even if it
        // still holds the sprite's name.
        engine::SpriteRenderer* h = cell->highlight.Get();
        return h && h->gameObject().activeSelf() && h->sprite == sprite;
    }

    // Lets the seating tweens finish so the card has its full pick area.
    void Settle(double seconds = 0.7) { rt.StepSeconds(seconds); }

    // Uses the main camera as it stands now, so a point goes stale if the camera moves afterwards.
    glm::vec2 Screen(const glm::vec3& world) {
        engine::Camera* cam = gm().mainCam.Get();
        return glm::vec2(cam->WorldToScreenPoint(world));
    }
    glm::vec2 Screen(GridHolder* cell) { return Screen(cell->transform().position()); }

    void Press(glm::vec2 p) {
        input->InjectPointerDown(p);
        rt.Step();
    }
    // A single move event, then frames for the card to catch up with the pointer. Pass 1 frame to
    // imitate a flick.
    void Move(glm::vec2 p, int frames = 20) {
        input->InjectPointerMove(p);
        rt.StepFrames(frames);
    }
    // The step lets the drop be handled before the caller checks its outcome.
    void Release(glm::vec2 p) {
        input->InjectPointerUp(p);
        rt.Step();
    }
    // Press on `from`, follow the pointer to `to` for a third of a second, release there.
    void DragTo(glm::vec2 from, glm::vec2 to) {
        Press(from);
        Move(to);
        Release(to);
    }
    // Aims at the cell centres, both worked out before the press.
    void DragTo(GridHolder* from, GridHolder* to) { DragTo(Screen(from), Screen(to)); }
};

}  // namespace game::testing
