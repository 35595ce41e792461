// A match scene the way the game assembles it, reduced to the board and the card supply: the
// real board (grids, card pool, drag controller, coins, building tables) from data/, the shop,
// the tray and the enemy builder, then the match controller. Input goes in as screen pointer
// events, so tests play the way a player does.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/board/board_builder.h"
#include "game/board/board_layout.h"
#include "game/board/building_data_handler.h"
#include "game/board/drag_manager.h"
#include "game/board/fort_instance.h"
#include "game/board/grid_holder.h"
#include "game/board/grid_parent.h"
#include "game/combat/combat_templates.h"
#include "game/combat/guns_handler.h"
#include "game/combat/unified_character_handler.h"
#include "game/content/building_data.h"
#include "game/content/combat_content.h"
#include "game/content/game_data.h"
#include "game/core/character_handler_pool.h"
#include "game/core/coins_manager.h"
#include "game/core/combatant.h"
#include "game/core/pool_manager.h"
#include "game/core/save_store.h"
#include "game/core/troop_manager.h"
#include "game/economy/economy_builder.h"
#include "game/economy/enemy_ai_grid_controller.h"
#include "game/economy/ui_gear_purchase.h"
#include "game/match/game_manager.h"
#include "game/match/match_loop.h"
#include "game/match/wave_builder.h"
#include "game/presentation/canvas_data.h"
#include "support/runtime_fixture.h"
#include "support/stand_ins.h"
#include "support/test_hero.h"

namespace game::testing {

// The shared runtime with input, pointer events, physics and tweens, an empty match-index scene
// and a seeded random source.
class EconomyRuntime : public RuntimeFixture {
  protected:
    engine::InputSystem* input = nullptr;

    void SetUp() override {
        engine::Random::Seed(1234);
        input = rt.AddSystem(std::make_unique<engine::InputSystem>());
        rt.AddSystem(std::make_unique<engine::EventSystem>());
        engine::PhysicsSystem::Install(rt);
        rt.AddSystem(std::make_unique<engine::TweenSystem>());
        OpenEmptyScene();
    }

    void StepSeconds(double s) { rt.StepSeconds(s); }
};

// The board and the card supply with a match controller, started by one step.
class EconomyMatch : public EconomyRuntime {
  protected:
    GameData gameData;
    std::shared_ptr<BoardContent> content;
    engine::Camera* cam = nullptr;
    engine::Canvas* hud = nullptr;
    TroopManager* troops = nullptr;
    PoolManager* pools = nullptr;
    CharacterHandlerPool* units = nullptr;
    BoardObjects board;
    EconomyObjects eco;
    WaveManager* waves = nullptr;  // with a schedule
    MatchLoop* loop = nullptr;     // with a schedule
    EconomyLayout economyLayout;
    GameManager* gm = nullptr;
    // Runs after the board and the supply are built, before the controller exists.
    std::function<void()> beforeController;
    // The enemy builder takes cards from the same pool; tests of other parts keep it idle.
    bool enemyBuilds = false;
    // With combat content the real units, projectiles and hero join the scene.
    std::shared_ptr<const CombatContent> combat;
    CombatScene combatScene;

    void SetUp() override {
        EconomyRuntime::SetUp();
        auto loaded = BoardContent::Load(engine::DataDir(FORTMERGE_DATA_DIR));
        ASSERT_TRUE(loaded) << loaded.Error();
        content = std::make_shared<BoardContent>(**loaded);
        // Every cell of both grids free unless a test locks some.
        content->layout.player.lockAmounts.clear();
        content->layout.enemy.lockAmounts.clear();
        // Three option slots below the player grid.
        content->layout.optionSlots = {
            {-38.0f, -78.0f, 0.0f}, {0.0f, -78.0f, 0.0f}, {38.0f, -78.0f, 0.0f}};
        gameData.defaultCoins = 30;
        gameData.rerollCost = 10;
        gameData.BuildingRate = 1.0f;
    }

    // A catalogue of the data set's first `rows` rows (sharing their definitions), so a test
    // does not depend on how many buildings the data set offers.
    void KeepCatalogueRows(size_t rows) {
        const std::shared_ptr<const BuildingsDataAll> base = content->buildings;
        auto cut = std::make_shared<BuildingsDataAll>();
        // The troops handle shares ownership of the full catalogue, which owns the definitions.
        cut->SetTroops(std::shared_ptr<const TroopCatalogue>(base, base->troops()));
        for (size_t i = 0; i < rows && i < base->buildings.size(); ++i)
            cut->buildings.push_back(base->buildings[i]);
        content->buildings = cut;
    }

    void BuildMatch(const WaveManager::Schedule* schedule = nullptr) {
        engine::GameObject* camObject = scene->CreateObject("Main Camera");
        camObject->tag = engine::Camera::kMainCameraTag;
        camObject->transform().localPosition = {0.0f, -8.0f, -10.0f};
        cam = camObject->AddComponent<engine::Camera>();
        // Frames both grids and the option slots of the board's layout.
        cam->orthographicSize = 92.0f;

        troops = scene->CreateObject("TroopManager")->AddComponent<TroopManager>();
        engine::GameObject* poolObject = scene->CreateObject("PoolManager");
        poolObject->SetActive(false);
        pools = poolObject->AddComponent<PoolManager>();
        units = scene->CreateObject("CharacterHandlerPool")->AddComponent<CharacterHandlerPool>();
        units->UnifiedCH = [](engine::Transform* parent) {
            engine::GameObject* go = engine::CreateObject("Unit", parent);
            go->AddComponent<PooledUnit>();
            return go;
        };
        engine::GameObject* world = scene->CreateObject("World");
        if (combat) {
            CombatSetup setup;
            setup.content = combat;
            setup.heroDefinition = TestHeroDefinition();
            setup.unit.troops = content->buildings->troops();
            setup.unit.gameData = &gameData;
            combatScene = InstallCombat(*scene, world->transform(), *pools, *units, setup);
        }
        engine::GameObject* canvasObject = scene->CreateObject("HUD Canvas");
        canvasObject->AddComponent<engine::RectTransform>();
        hud = canvasObject->AddComponent<engine::Canvas>();
        hud->sortingOrder = 10;
        scene->CreateObject("CanvasData")->AddComponent<CanvasData>();

        BoardSceneInputs boardInputs;
        boardInputs.camera = cam;
        boardInputs.troops = units;
        boardInputs.startCoins = static_cast<float>(gameData.defaultCoins);
        board =
            BuildBoard(*scene, world->transform(), hud->transform(), *pools, content, boardInputs);
        eco = BuildMatchEconomy(*scene, hud->transform(), board, content->layout.cellSize,
                                economyLayout, {.gameData = &gameData, .camera = cam});
        if (schedule) {
            // As in the match scene: the shop's fight button starts each wave through the loop.
            waves = BuildWaveSchedule(*scene, hud->transform(), world->transform(), *schedule,
                                      nullptr, units);
            loop = scene->CreateObject("MatchLoop")->AddComponent<MatchLoop>();
            loop->waves = waves;
            loop->gamedata = &gameData;
            engine::Ref<MatchLoop> l(loop);
            eco.shop.shop->fightHandler = [l] {
                if (l) l->OnFightPressed();
            };
        }
        if (!enemyBuilds) eco.enemyBuilder->SetBuildProcessingEnabled(false);
        if (beforeController) beforeController();
        poolObject->SetActive(true);

        gm = scene->CreateObject("GameManager")->AddComponent<GameManager>();
        gm->mainCam = cam;
        gm->characterHandlerPool = units;
        if (combatScene.hero) gm->playerCH = combatScene.hero;
        rt.Step();
    }

    CoinsManager* coins() const { return board.coins; }
    BuildingLoader* tray() const { return eco.tray.tray; }
    UIGearPurchase* shop() const { return eco.shop.shop; }
    DragManager* drag() const { return board.dragManager; }

    GridHolder* PlayerCell(int i) const {
        return board.playerGrid->gridHolders[static_cast<size_t>(i)].Get();
    }
    GridHolder* EnemyCell(int i) const {
        return board.enemyGrid->gridHolders[static_cast<size_t>(i)].Get();
    }

    // Screen pixel of a world point through the match camera.
    glm::vec2 ScreenOf(const glm::vec3& world) const {
        const glm::vec3 s = cam->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // Screen pixel at the centre of a HUD rectangle.
    static glm::vec2 ScreenOf(const engine::RectTransform& r) {
        glm::vec2 c[4];
        r.GetScreenCorners(c);
        return (c[0] + c[2]) * 0.5f;
    }

    // Press at `from`, move there in `steps` frames, release; one step per event.
    void DragScreen(glm::vec2 from, glm::vec2 to, int steps = 12) {
        input->InjectPointerMove(from);
        input->InjectPointerDown(from);
        rt.Step();
        for (int i = 1; i <= steps; ++i) {
            input->InjectPointerMove(from + (to - from) * (static_cast<float>(i) / steps));
            rt.Step();
        }
        // Let the card's smoothing settle on the target before the release.
        for (int i = 0; i < 10; ++i)
            rt.Step();
        input->InjectPointerUp(to);
        rt.Step();
    }

    void Click(glm::vec2 at) {
        input->InjectPointerMove(at);
        input->InjectPointerDown(at);
        input->InjectPointerUp(at);
        rt.Step();
    }

    int IdleCards() const { return static_cast<int>(pools->GenericCardPool->IdleCount()); }
};

}  // namespace game::testing
