// The match scene as the game builds it (standard hooks, reached through the boot scene), looked
// at through the frame draw list: the turn banner per phase, the top bar's labels, the lock
// numbers, the ground under the camera on several windows, and the end panels over the HUD.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/sprite_renderer.h"
#include "engine/save/key_value_store.h"
#include "engine/services/services.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/board/grid_holder.h"
#include "game/core/coin_manager_global.h"
#include "game/core/save_store.h"
#include "game/match/end_panels.h"
#include "game/match/game_manager.h"
#include "game/match/init.h"
#include "game/match/match_reward.h"
#include "game/match/wave_manager.h"
#include "game/presentation/canvas_data.h"
#include "game/scenes/game_scenes.h"
#include "game/scenes/standard_hooks.h"
#include "support/runtime_fixture.h"

using namespace game;

namespace {

// Pixel rectangle, top-left origin.
struct Box {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool Contains(const Box& b, float slack = 0.5f) const {
        return b.left >= left - slack && b.right <= right + slack && b.top >= top - slack &&
               b.bottom <= bottom + slack;
    }
    bool Overlaps(const Box& b) const {
        return b.left < right && b.right > left && b.top < bottom && b.bottom > top;
    }
};

Box BoxOf(const engine::DrawCommand& c) {
    const glm::vec2 h = c.quad.size * 0.5f;
    return {c.quad.center.x - h.x, c.quad.center.y - h.y, c.quad.center.x + h.x,
            c.quad.center.y + h.y};
}

class MatchHud : public ::testing::Test {
  protected:
    // The runtime goes first on destruction: the scenes tear down while the store is bound.
    std::unique_ptr<engine::KeyValueStore> store;
    engine::LogCapture log;
    engine::ScopedRecordingServices services;
    std::shared_ptr<const GameContent> content;
    std::unique_ptr<engine::Runtime> rt;
    engine::InputSystem* input = nullptr;
    engine::FrameDrawList list;

    void TearDown() override {
        rt.reset();
        BindSaveStore(nullptr);
    }

    // A first run on a new save: the boot scene sends the new player straight into the match
    // of level 0.
    void Open(int width = 1080, int height = 1920) {
        TearDown();
        store = game::testing::OpenMemoryStore();
        ASSERT_NE(store, nullptr);
        rt = std::make_unique<engine::Runtime>();
        input = rt->AddSystem(std::make_unique<engine::InputSystem>());
        input->SetScreenSize(width, height);
        engine::DataDir dir(FORTMERGE_DATA_DIR);
        auto loaded = LoadGameContent(dir);
        ASSERT_TRUE(loaded) << loaded.Error();
        content = *loaded;
        RegisterScenes(*rt, content, *store, MakeStandardHooks(content));
        rt->scenes.LoadScene(kBootSceneIndex);
        for (int i = 0; i < 120 && !(GameManager::Instance() && gm().gameStarted); ++i)
            rt->Step();
        ASSERT_NE(GameManager::Instance(), nullptr);
        ASSERT_EQ(gm().state, GameState::CardsArrange);
        Settle();
    }

    GameManager& gm() { return *GameManager::Instance(); }
    engine::Scene& scene() { return *rt->scenes.activeScene(); }
    const MatchLayout& layout() const { return content->matchLayout; }

    // Past the camera move, the overlay fades and the banner's counter fade.
    void Settle() { rt->StepSeconds(layout().cameraTransitionTime + 0.1); }
    void Switch(GameState s) {
        gm().SwitchGameState(s);
        Settle();
    }

    const engine::DrawCommand* Drawn(const void* source) {
        for (const auto& c : list.commands)
            if (c.graphic == source || c.renderer == source) return &c;
        return nullptr;
    }
    int IndexOf(const void* source) {
        for (size_t i = 0; i < list.commands.size(); ++i)
            if (list.commands[i].graphic == source || list.commands[i].renderer == source)
                return static_cast<int>(i);
        return -1;
    }
    Box DrawnBox(const void* source) {
        const engine::DrawCommand* c = Drawn(source);
        EXPECT_NE(c, nullptr);
        return c ? BoxOf(*c) : Box{};
    }
    template <typename T>
    T* Named(const char* name) {
        engine::GameObject* go = scene().Find(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    std::vector<GridHolder*> Cells() { return scene().FindObjectsOfType<GridHolder>(); }
    Box CanvasArea() {
        const glm::vec4 r = Named<engine::Canvas>("HUD Canvas")->pixelRect();
        return {r.x, r.y, r.x + r.z, r.y + r.w};
    }
};

}  // namespace

TEST_F(MatchHud, TheBannerShowsTheCombatTurnOnlyWhileTheArmiesFight) {
    Open();
    engine::Text* title = gm().turnTypeText.Get();
    ASSERT_NE(title, nullptr);
    const struct {
        GameState phase;
        bool playerTurn;
    } cases[] = {{GameState::Combat, false},
                 {GameState::CardsArrange, true},
                 {GameState::Powerups, true},
                 {GameState::Combat, false},
                 {GameState::Transitioning, true}};
    for (const auto& c : cases) {
        Switch(c.phase);
        EXPECT_EQ(gm().IsPlayerTurn, c.playerTurn) << ToString(c.phase);
        EXPECT_EQ(title->text, c.playerTurn ? layout().turnTextPlayer : layout().turnTextEnemy);
        EXPECT_EQ(title->color, c.playerTurn ? layout().turnColorPlayer : layout().turnColorEnemy);
    }
    EXPECT_NE(layout().turnTextPlayer, layout().turnTextEnemy);
}

TEST_F(MatchHud, TheTopBarHoldsItsLabelsClearOfTheEnemyGrid) {
    Open();
    CanvasData* hub = CanvasData::Instance();
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(hub->WaveText);
    engine::Text* wave = hub->WaveText->GetComponent<engine::Text>();
    // The counter counts the waves fought: none yet, so it is not shown.
    engine::BuildFrameDrawList(list);
    EXPECT_EQ(Drawn(gm().turnAmountText.Get()), nullptr);
    gm().movesCounter = [] { return 1; };
    gm().UpdateTurnUI();
    Settle();
    engine::BuildFrameDrawList(list);
    const Box bar = DrawnBox(Named<engine::Image>("Top Bar"));
    const Box title = DrawnBox(gm().turnTypeText.Get());
    const Box counter = DrawnBox(gm().turnAmountText.Get());
    const Box waves = DrawnBox(wave);
    for (const Box* b : {&title, &counter, &waves})
        EXPECT_TRUE(bar.Contains(*b)) << b->top << ".." << b->bottom << " in " << bar.bottom;
    EXPECT_LE(title.bottom, counter.top + 0.5f);
    EXPECT_LE(counter.bottom, waves.top + 0.5f);
    // Nothing of the board, locks included, is under the bar while the player arranges.
    for (GridHolder* cell : Cells()) {
        EXPECT_FALSE(bar.Overlaps(DrawnBox(cell->spriteRenderer.Get()))) << cell->gameObject().name;
        if (cell->isLocked) {
            auto* badge = cell->lockObject->GetComponent<engine::SpriteRenderer>();
            EXPECT_FALSE(waves.Overlaps(DrawnBox(badge))) << cell->gameObject().name;
        }
    }
}

TEST_F(MatchHud, LockNumbersStayOnTheirBadgesInEveryPhase) {
    Open();
    for (GameState phase : {GameState::CardsArrange, GameState::Combat, GameState::Powerups}) {
        Switch(phase);
        engine::BuildFrameDrawList(list);
        int locked = 0;
        for (GridHolder* cell : Cells()) {
            if (!cell->isLocked) continue;
            ++locked;
            const engine::DrawCommand* number = Drawn(cell->lockAmountText.Get());
            ASSERT_NE(number, nullptr) << cell->gameObject().name << " in " << ToString(phase);
            EXPECT_GT(number->color.a, 0.9f);
            EXPECT_EQ(cell->lockAmountText->text, std::to_string(cell->lockAmount));
            auto* badge = cell->lockObject->GetComponent<engine::SpriteRenderer>();
            const int badgeAt = IndexOf(badge);
            ASSERT_GE(badgeAt, 0);
            EXPECT_GT(IndexOf(cell->lockAmountText.Get()), badgeAt);  // drawn over it
            const glm::vec2 c = number->quad.center;
            EXPECT_TRUE(DrawnBox(badge).Contains({c.x, c.y, c.x, c.y}));
        }
        EXPECT_GT(locked, 0);
    }
}

// On a narrow, the reference, a square and two wide windows, in every phase: the ground fills
// the screen canvas's area (the letterbox bars cover the rest) and every cell, option slots
// included, is inside that area.
TEST_F(MatchHud, TheGroundCoversTheViewAndTheBoardStaysInsideOnEveryWindow) {
    const struct {
        int width, height;
    } windows[] = {{540, 960}, {540, 1200}, {960, 960}, {1280, 960}, {1920, 1080}};
    for (auto [w, h] : windows) {
        Open(w, h);
        for (GameState phase : {GameState::Combat, GameState::CardsArrange, GameState::Powerups,
                                GameState::Transitioning}) {
            Switch(phase);
            engine::BuildFrameDrawList(list);
            const Box area = CanvasArea();
            const std::string where =
                std::to_string(w) + "x" + std::to_string(h) + " " + std::string(ToString(phase));
            EXPECT_TRUE(DrawnBox(Named<engine::SpriteRenderer>("Ground 0")).Contains(area, 0.0f))
                << where;
            for (GridHolder* cell : Cells())
                EXPECT_TRUE(area.Contains(DrawnBox(cell->spriteRenderer.Get())))
                    << where << " " << cell->gameObject().name;
        }
    }
}

TEST_F(MatchHud, AWinPaysTheRewardItShowsOnce) {
    Open();
    WaveManager* schedule = scene().FindObjectOfType<WaveManager>(true);
    ASSERT_NE(schedule, nullptr);
    schedule->netZombiesKilled = 7;
    const int before = CoinManagerGlobal::Coins();
    gm().OnWin();
    WinPanel* panel = gm().winPanel.Get();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->gameObject().activeInHierarchy());
    const GameData& data = content->gameData;
    const int reward = data.waveReward * schedule->GetTotalWaves() + data.coinsPerKill * 7;
    ASSERT_GT(reward, 0);
    EXPECT_EQ(panel->CoinsText->text, "+" + std::to_string(reward));
    EXPECT_EQ(store->GetInt(CoinManagerGlobal::kKey), before + reward);
    // Initialising the panel again shows the same amount and pays nothing more.
    panel->initializeThis(0);
    EXPECT_EQ(panel->CoinsText->text, "+" + std::to_string(reward));
    EXPECT_EQ(store->GetInt(CoinManagerGlobal::kKey), before + reward);
}

TEST_F(MatchHud, TheEndPanelsAndTheirDimmerAreDrawnOverTheWholeHud) {
    for (bool won : {true, false}) {
        Open();
        if (won)
            gm().OnWin();
        else
            gm().OnFail(nullptr);
        rt->Step();
        engine::Component* panel = won ? static_cast<engine::Component*>(gm().winPanel.Get())
                                       : static_cast<engine::Component*>(gm().failPanel.Get());
        auto* dimmer = panel->gameObject().GetComponent<engine::Image>();
        ASSERT_NE(dimmer, nullptr);
        engine::BuildFrameDrawList(list);
        const int dimmerAt = IndexOf(dimmer);
        ASSERT_GE(dimmerAt, 0);
        EXPECT_TRUE(DrawnBox(dimmer).Contains(CanvasArea(), 0.0f));
        const engine::Canvas* popups = list.commands[static_cast<size_t>(dimmerAt)].canvas;
        const engine::Canvas* hud = Named<engine::Canvas>("HUD Canvas");
        EXPECT_GT(popups->sortingOrder, hud->sortingOrder);
        // Every other piece of UI (banner, counters, tray, shop) comes before the dimmer.
        int hudDrawn = 0;
        for (size_t i = 0; i < list.commands.size(); ++i) {
            const engine::DrawCommand& c = list.commands[i];
            if (!c.canvas || c.canvas == popups) continue;
            if (c.canvas->renderMode != engine::CanvasRenderMode::ScreenSpace) continue;
            ++hudDrawn;
            EXPECT_LT(static_cast<int>(i), dimmerAt);
        }
        EXPECT_GT(hudDrawn, 10);
    }
}
