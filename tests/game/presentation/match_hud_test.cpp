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
#include "game/presentation/battlefield_fill.h"
#include "game/presentation/canvas_data.h"
#include "game/presentation/match_menus.h"
#include "game/presentation/match_playback.h"
#include "game/runner/layout_check.h"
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

// On phone shapes and desktop windows, in every phase: the battlefield (the ground and the
// copies laid around it) covers the whole window, no letterbox bar is drawn, every cell is on
// screen, and the top bar and the tray sit on the window's edges.
TEST_F(MatchHud, TheBattlefieldFillsEveryWindowAndTheBoardStaysWhole) {
    const struct {
        int width, height;
    } windows[] = {{540, 960}, {540, 1200}, {600, 1300}, {720, 1280},
                   {960, 540}, {960, 960},  {1920, 1080}};
    for (auto [w, h] : windows) {
        Open(w, h);
        for (GameState phase : {GameState::Combat, GameState::CardsArrange, GameState::Powerups,
                                GameState::Transitioning}) {
            Switch(phase);
            engine::BuildFrameDrawList(list);
            const std::string where =
                std::to_string(w) + "x" + std::to_string(h) + " " + std::string(ToString(phase));
            const Box screen{0, 0, static_cast<float>(w), static_cast<float>(h)};
            EXPECT_EQ(list.letterbox[0].z * list.letterbox[0].w, 0.0f) << where;
            EXPECT_EQ(list.letterbox[1].z * list.letterbox[1].w, 0.0f) << where;
            // Sample the window on a grid: each point lies on a piece of the battlefield.
            std::vector<Box> field{DrawnBox(Named<engine::SpriteRenderer>("Ground 0"))};
            for (const auto& tile : Named<BattlefieldFill>("Battlefield Fill")->tiles)
                field.push_back(DrawnBox(tile.renderer.Get()));
            for (int i = 0; i <= 10; ++i)
                for (int j = 0; j <= 10; ++j) {
                    const float x = w * i / 10.0f, y = h * j / 10.0f;
                    bool covered = false;
                    for (const Box& b : field)
                        covered = covered || b.Contains({x, y, x, y}, 0.5f);
                    EXPECT_TRUE(covered) << where << " at " << x << "," << y;
                }
            for (GridHolder* cell : Cells())
                EXPECT_TRUE(screen.Contains(DrawnBox(cell->spriteRenderer.Get())))
                    << where << " " << cell->gameObject().name;
            const Box bar = DrawnBox(Named<engine::Image>("Top Bar"));
            EXPECT_NEAR(bar.top, 0.0f, 0.5f) << where;
            EXPECT_NEAR(bar.left, 0.0f, 0.5f) << where;
            EXPECT_NEAR(bar.right, static_cast<float>(w), 0.5f) << where;
        }
    }
}

// A live resize reframes the match at once, without a phase change (and while paused): the
// taller window of a phone held upright pushed the enemy's top row under the top bar and the
// shop under its buttons until the next phase.
TEST_F(MatchHud, AResizeDuringTheArrangingPhaseKeepsEverythingInView) {
    Open(540, 960);
    EXPECT_TRUE(runner::CheckLayout(*rt).empty());
    for (auto [w, h] : {std::pair{540, 1200}, {600, 1300}, {960, 540}, {540, 960}}) {
        input->SetScreenSize(w, h);
        // Not a single step yet: what is drawn now is already right.
        const std::vector<std::string> problems = runner::CheckLayout(*rt);
        EXPECT_TRUE(problems.empty()) << w << "x" << h << ": " << problems.front();
    }
}

// The layout check itself: it names what is covered and by what, what is cut by the edge, and
// lets a dimmer cover what lies under an open panel.
TEST_F(MatchHud, TheLayoutCheckNamesCoveredAndCutPiecesButNotWhatAPanelDims) {
    Open(540, 960);
    ASSERT_TRUE(runner::CheckLayout(*rt).empty());
    auto* bar = Named<engine::RectTransform>("Top Bar");
    ASSERT_NE(bar, nullptr);
    bar->sizeDelta.y = 600.0f;  // a bar down over the enemy grid
    std::vector<std::string> problems = runner::CheckLayout(*rt);
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems.front().find("cell:enemy:"), std::string::npos) << problems.front();
    EXPECT_NE(problems.front().find("is covered by Top Bar"), std::string::npos)
        << problems.front();
    bar->sizeDelta.y = layout().topBarHeight;

    engine::Camera* cam = gm().mainCam.Get();
    cam->orthographicSize *= 0.5f;  // zoomed in: the board runs off the window
    problems = runner::CheckLayout(*rt);
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems.front().find("is cut at the"), std::string::npos) << problems.front();
    cam->orthographicSize *= 2.0f;

    gm().OnFail(nullptr);
    rt->Step();
    EXPECT_TRUE(runner::CheckLayout(*rt).empty()) << runner::CheckLayout(*rt).front();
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

// The pause panel and its question are drawn over everything else, the end panels included:
// nothing of the HUD (tray, feedback texts, hint) or of another panel comes after its dimmer.
TEST_F(MatchHud, ThePausePanelAndItsQuestionAreDrawnOverEverything) {
    Open(540, 960);
    auto* menus = scene().FindObjectOfType<MatchMenus>();
    ASSERT_NE(menus, nullptr);
    menus->pauseButton->Press();
    rt->Step();
    ASSERT_TRUE(menus->playback->paused());
    for (const char* dimmer : {"Pause Panel", "Leave Dialog"}) {
        if (std::string(dimmer) == "Leave Dialog") menus->homeButton->Press();
        engine::BuildFrameDrawList(list);
        auto* image = Named<engine::Image>(dimmer);
        ASSERT_NE(image, nullptr) << dimmer;
        const int at = IndexOf(image);
        ASSERT_GE(at, 0) << dimmer;
        EXPECT_TRUE(DrawnBox(image).Contains(Box{0, 0, 540, 960}, 0.0f));
        for (size_t i = static_cast<size_t>(at) + 1; i < list.commands.size(); ++i) {
            const engine::DrawCommand& c = list.commands[i];
            const engine::GameObject* go = c.graphic ? &c.graphic->gameObject() : nullptr;
            bool mine = false;
            for (const engine::Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
                mine = mine || &t->gameObject() == &image->gameObject();
            EXPECT_TRUE(mine) << (go ? go->name : std::string("a world piece")) << " over "
                              << dimmer;
        }
        EXPECT_TRUE(runner::CheckLayout(*rt).empty());
    }
}
