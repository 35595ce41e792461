// The match's own menus in the game's match scene (standard hooks, reached through the boot
// scene): pausing by the button, Escape and the window's focus, the speed button and its
// memory, leaving through Home as a defeat, the question before a fight without a fort, and
// what the fail panel offers (Retry, a tip from the match) and the first fight's hero hint.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/save/key_value_store.h"
#include "engine/services/services.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/board/board_debug_dealer.h"
#include "game/board/draggable_item.h"
#include "game/board/fort_instance.h"
#include "game/board/grid_holder.h"
#include "game/board/grid_parent.h"
#include "game/core/save_store.h"
#include "game/match/end_panels.h"
#include "game/match/game_manager.h"
#include "game/match/init.h"
#include "game/presentation/match_menus.h"
#include "game/presentation/match_playback.h"
#include "game/presentation/match_tips.h"
#include "game/scenes/game_scenes.h"
#include "game/scenes/standard_hooks.h"
#include "support/runtime_fixture.h"

using namespace game;

namespace {

// Runs real matches headlessly, the game's scenes being loaded from boot on as in play. A test
// calls Open, which builds store, runtime, input and content and steps until the match has
// started; it then presses buttons, injects keys or calls the manager directly and steps again
// before reading most results. The accessors look their objects up in the current scene at each
// call, so they stay right after a reload, whereas a pointer kept by a test is good only for the
// scene it came from. The store can outlive a runtime, which is how remembered settings are
// checked across two runs.
class MatchMenusTest : public ::testing::Test {
  protected:
    std::unique_ptr<engine::KeyValueStore> store;
    engine::LogCapture log;
    engine::ScopedRecordingServices services;
    std::shared_ptr<const GameContent> content;
    std::unique_ptr<engine::Runtime> rt;
    // Owned by the runtime, which takes the unique_ptr in AddSystem, so this pointer is stale from
    // the runtime's reset until Open sets it again.
    engine::InputSystem* input = nullptr;

    void TearDown() override {
        // The runtime has to go before the store, because its scenes were registered with a
        // reference to it.
        rt.reset();
        BindSaveStore(nullptr);
    }

    // A new player's first run: straight into the match of level 0.
    void Open(HookOptions options = {}, bool keepStore = false) {
        // The old runtime is dropped first, since the next line may destroy the store its scenes
        // refer to.
        rt.reset();
        // With keepStore the same store passes to the new runtime, like quitting and starting
        // again; otherwise the player is new. The first Open of a test cannot keep one, as none
        // exists yet.
        if (!keepStore) store = game::testing::OpenMemoryStore();
        ASSERT_NE(store, nullptr);
        rt = std::make_unique<engine::Runtime>();
        input = rt->AddSystem(std::make_unique<engine::InputSystem>());
        input->SetScreenSize(540, 960);
        auto loaded = LoadGameContent(engine::DataDir(FORTMERGE_DATA_DIR));
        ASSERT_TRUE(loaded) << loaded.Error();
        content = *loaded;
        RegisterScenes(*rt, content, *store, MakeStandardHooks(content, options));
        rt->scenes.LoadScene(kBootSceneIndex);
        WaitForMatch();
    }
    // A returning player lands on the home screen: Play from there.
    void WaitForMatch() {
        // The null check comes before gm(), which dereferences the instance. A step is 1/60 s, so
        // 240 steps wait for at most four seconds of game time.
        for (int i = 0; i < 240 && !(GameManager::Instance() && gm().gameStarted); ++i) {
            rt->Step();
            // Tried once, about a second in: a run that has no match by then is taken to be
            // waiting on the home screen.
            if (i == 60 && !GameManager::Instance() && Init::instance())
                Init::instance()->LoadGame();
        }
        ASSERT_NE(GameManager::Instance(), nullptr);
        rt->StepSeconds(1.1);
    }

    GameManager& gm() { return *GameManager::Instance(); }
    engine::Scene& scene() { return *rt->scenes.activeScene(); }
    MatchMenus& menus() { return *scene().FindObjectOfType<MatchMenus>(); }
    MatchPlayback& playback() { return *menus().playback; }
    // Press and release get a step each, so that both are read and the next call with the same key
    // counts as a new press.
    void Key(engine::Key k) {
        input->InjectKey(k, true);
        rt->Step();
        input->InjectKey(k, false);
        rt->Step();
    }
    GridParent* PlayerGrid() {
        for (GridParent* g : scene().FindObjectsOfType<GridParent>())
            if (g->characterTeam == CharacterTeam::Player) return g;
        return nullptr;
    }
    // A fort on the first player cell, from the card pool, as the shop hands them out.
    FortInstance* PlaceFort(int level = 1) {
        GridParent* grid = PlayerGrid();
        EXPECT_NE(grid, nullptr);
        // Each call makes its own dealer, and its buildings and grid must be set before PutCard
        // uses them. The buildings pointer is borrowed from content, which the fixture keeps
        // alive.
        auto* go = scene().CreateObject("Dealer");
        auto* d = go->AddComponent<BoardDebugDealer>();
        d->buildings = content->board->buildings.get();
        d->playerGrid = grid;
        return d->PutCard(*grid->gridHolders[0].Get(), BuildingType::Sworder, level, true,
                          CharacterTeam::Player);
    }
};

}  // namespace

TEST_F(MatchMenusTest, EscapeTheButtonAndFocusLossPauseAndTheGameStandsStillUntilResumed) {
    Open();
    const double before = rt->time.time();
    Key(engine::Key::Escape);
    EXPECT_TRUE(playback().paused());
    EXPECT_TRUE(rt->paused());
    EXPECT_TRUE(menus().pausePanel->activeSelf());
    rt->StepSeconds(2.0);
    const double at = rt->time.time();
    // The time moves during the step that reads Escape, as the pause takes hold within it. The
    // release step and the two seconds after it add nothing, so the whole difference is one step
    // of 1/60 s.
    EXPECT_NEAR(at - before, 1.0 / 60.0, 1e-9) << "the step that read the key, then none";
    Key(engine::Key::Escape);
    EXPECT_FALSE(playback().paused());
    EXPECT_FALSE(menus().pausePanel->activeSelf());
    rt->Step();
    EXPECT_GT(rt->time.time(), at);

    menus().pauseButton->Press();
    EXPECT_TRUE(playback().paused());
    menus().resumeButton->Press();
    EXPECT_FALSE(playback().paused());

    // Injected input is only read by a step, hence the step after each focus change.
    input->InjectFocus(false);
    rt->Step();
    EXPECT_TRUE(playback().paused()) << "the window went to the background";
    input->InjectFocus(true);
    rt->Step();
    EXPECT_TRUE(playback().paused()) << "coming back does not resume by itself";
    menus().Resume();

    // Over, a match has nothing to pause.
    gm().OnFail(nullptr);
    // The step lets the menus notice that the match is over and hide the pause button.
    rt->Step();
    EXPECT_FALSE(playback().Pause());
    EXPECT_FALSE(menus().pauseButton->gameObject().activeSelf());
    Key(engine::Key::Escape);
    EXPECT_FALSE(rt->paused());
}

// A card held when the game pauses goes back: its release would come while paused, unread.
TEST_F(MatchMenusTest, PausingWhileACardIsHeldSendsItBack) {
    Open();
    FortInstance* card = PlaceFort();
    ASSERT_NE(card, nullptr);
    rt->StepSeconds(0.7);
    GridHolder* home = card->attachedHolder.Get();
    engine::Camera* cam = gm().mainCam.Get();
    // Injected pointer positions are in screen coordinates, so the cell's world position goes
    // through the match camera.
    const glm::vec2 from(cam->WorldToScreenPoint(home->transform().position()));
    input->InjectPointerDown(from);
    rt->Step();
    // The move is 60 across and 80 down or up, 100 in length, which is enough for the card to
    // count as dragged. The assertion below makes sure of it, since the rest proves nothing about
    // a card that is not held.
    input->InjectPointerMove(from + glm::vec2(60.0f, -80.0f));
    rt->StepFrames(5);
    ASSERT_TRUE(card->draggableItem->isBeingDragged);
    menus().pauseButton->Press();
    // No step lies between the press and these checks: pausing itself must end the drag and leave
    // the card on its cell.
    EXPECT_FALSE(card->draggableItem->isBeingDragged);
    EXPECT_EQ(home->AttachedCard.Get(), card);
    // The release arrives during the pause. After resuming, neither it nor the earlier press may
    // move the card or pick it up again.
    input->InjectPointerUp(from);
    rt->StepFrames(3);
    menus().Resume();
    rt->StepSeconds(0.5);
    EXPECT_EQ(home->AttachedCard.Get(), card);
    EXPECT_FALSE(card->draggableItem->isBeingDragged);
}

TEST_F(MatchMenusTest, SoundTogglesTheStoredSettingAndTheVolume) {
    Open();
    menus().pauseButton->Press();
    EXPECT_EQ(menus().soundLabel->text, "Sound: On");
    menus().soundButton->Press();
    // The fallback passed to GetInt is the opposite of the expected value, here and after the
    // second press, so a setting that was never written fails the test.
    EXPECT_EQ(store->GetInt("SoundSettings", 1), 0);
    EXPECT_FLOAT_EQ(engine::Services::Audio().GetGlobalVolume(), 0.0f);
    EXPECT_EQ(menus().soundLabel->text, "Sound: Off");
    EXPECT_EQ(menus().soundIcon->sprite, "ui_sound_off");
    menus().soundButton->Press();
    EXPECT_EQ(store->GetInt("SoundSettings", 0), 1);
    EXPECT_FLOAT_EQ(engine::Services::Audio().GetGlobalVolume(), 1.0f);
}

TEST_F(MatchMenusTest, TheSpeedButtonCyclesWhileFightingAndIsRemembered) {
    Open();
    EXPECT_FALSE(menus().speedButton->gameObject().activeSelf()) << "arranging: no speed";
    EXPECT_DOUBLE_EQ(rt->time.playbackSpeed, 1.0);
    PlaceFort();
    gm().OnWaveStart();
    rt->Step();
    ASSERT_TRUE(menus().speedButton->gameObject().activeSelf());
    EXPECT_EQ(menus().speedLabel->text, "1\u00d7");
    // Starting from 1, the presses give 2 and 3, wrap to 1 and reach 2 again. The fourth press
    // matters: it leaves a speed other than the default for the reopened run to find.
    const double expected[] = {2.0, 3.0, 1.0, 2.0};
    for (double want : expected) {
        menus().speedButton->Press();
        rt->Step();
        EXPECT_DOUBLE_EQ(playback().speed, want);
        EXPECT_DOUBLE_EQ(rt->time.playbackSpeed, want);
        EXPECT_EQ(store->GetInt(MatchPlayback::kSpeedKey, 0), static_cast<int>(want));
    }
    EXPECT_EQ(menus().speedLabel->text, "2\u00d7");
    // The arranging phase runs at 1x, whatever the choice.
    gm().SwitchGameState(GameState::CardsArrange);
    rt->Step();
    // Only the clock falls back to 1; the chosen speed stays 2, both in the store and for the next
    // fight.
    EXPECT_DOUBLE_EQ(rt->time.playbackSpeed, 1.0);
    EXPECT_FALSE(menus().speedButton->gameObject().activeSelf());

    // The next run starts at the remembered speed.
    Open({}, true);
    // The choice is read here and not the clock, because a new run begins in the arranging phase,
    // where the clock runs at 1 anyway.
    EXPECT_DOUBLE_EQ(playback().speed, 2.0);
}

TEST_F(MatchMenusTest, TheLaunchSpeedStartsTheRunWithoutBeingStored) {
    // 2.5 lies between two steps of the cycle. The first press goes up to 3 and not to a step
    // counted from 1, and the second wraps to 1.
    Open({.startSpeed = 2.5});
    EXPECT_DOUBLE_EQ(playback().speed, 2.5);
    // Checked before any cycling, because a change of speed by the player does write the key.
    EXPECT_FALSE(store->HasKey(MatchPlayback::kSpeedKey));
    playback().CycleSpeed();  // the next step up
    EXPECT_DOUBLE_EQ(playback().speed, 3.0);
    playback().CycleSpeed();
    EXPECT_DOUBLE_EQ(playback().speed, 1.0);
}

TEST_F(MatchMenusTest, HomeAsksFirstAndLeavingCountsAsADefeat) {
    Open();
    menus().pauseButton->Press();
    menus().homeButton->Press();
    ASSERT_TRUE(menus().leaveDialog->isOpen());
    menus().leaveDialog->cancelButton->Press();  // Stay
    EXPECT_FALSE(menus().leaveDialog->isOpen());
    EXPECT_TRUE(playback().paused());
    EXPECT_FALSE(gm().gameOver);
    menus().homeButton->Press();
    // With the question open, Escape closes only that. Without it, the same key would resume the
    // game, so the pause still holding shows which of the two took the key.
    Key(engine::Key::Escape);  // the back key answers the question first
    EXPECT_FALSE(menus().leaveDialog->isOpen());
    EXPECT_TRUE(playback().paused());

    menus().homeButton->Press();
    menus().leaveDialog->confirmButton->Press();
    // Confirming ends the pause and the match at once, but without the fail panel, because the
    // player is on the way to the home scene.
    EXPECT_FALSE(rt->paused());
    EXPECT_TRUE(gm().gameOver);
    EXPECT_FALSE(gm().failPanel->gameObject().activeSelf());
    EXPECT_EQ(Init::FailedOnce(), 1);
    EXPECT_EQ(Init::GameSaved(), -1);
    rt->StepSeconds(0.5);
    EXPECT_EQ(rt->scenes.activeBuildIndex(), kHomeSceneIndex);
    // The pause must not carry over into the home scene.
    EXPECT_FALSE(rt->paused());
}

TEST_F(MatchMenusTest, AFightWithoutAFortAsksFirstAndOneWithAFortDoesNot) {
    Open();
    // This pointer serves the first half only. The second Open destroys its scene, so the button
    // is fetched again there.
    engine::Button* fight = menus().fightButton.Get();
    ASSERT_NE(fight, nullptr);
    fight->Press();
    EXPECT_TRUE(menus().fightDialog->isOpen());
    EXPECT_EQ(gm().state, GameState::CardsArrange);
    menus().fightDialog->cancelButton->Press();
    EXPECT_FALSE(menus().fightDialog->isOpen());
    EXPECT_EQ(gm().state, GameState::CardsArrange);
    fight->Press();
    // The question is a warning and not a ban: confirming starts the fight with no fort on the
    // board.
    menus().fightDialog->confirmButton->Press();
    EXPECT_EQ(gm().state, GameState::Combat);

    Open();
    PlaceFort();
    menus().fightButton->Press();
    EXPECT_FALSE(menus().fightDialog->isOpen());
    EXPECT_EQ(gm().state, GameState::Combat);
}

TEST_F(MatchMenusTest, TheFailPanelRetriesTheLevelAndTeachesFromTheMatch) {
    Open();
    MatchTips* tips = scene().FindObjectOfType<MatchTips>();
    ASSERT_NE(tips, nullptr);
    // The tip follows the board: with no fort it is about buying, with a level 1 fort about
    // merging, and with a level 2 fort, at the end of the test, about upgrades.
    EXPECT_EQ(tips->Tip(), MatchTips::kBuyTip);
    PlaceFort();
    EXPECT_EQ(tips->Tip(), MatchTips::kMergeTip);
    gm().OnWaveStart();
    rt->Step();
    gm().OnFail(nullptr);
    FailPanel* panel = gm().failPanel.Get();
    ASSERT_TRUE(panel->gameObject().activeSelf());
    ASSERT_TRUE(panel->retryButton);
    EXPECT_EQ(panel->tipText->text, MatchTips::kMergeTip);
    const int level = Init::CurrentLevelSelected();
    panel->retryButton->Press();
    // The old match must be gone before WaitForMatch, whose loop ends at once if it finds a
    // manager that has already started. From here on, tips and panel belong to the old scene and
    // must not be used.
    rt->StepSeconds(0.5);
    WaitForMatch();
    EXPECT_EQ(rt->scenes.activeBuildIndex(), content->boot.sceneMargin);
    EXPECT_EQ(Init::CurrentLevelSelected(), level);
    EXPECT_FALSE(gm().gameOver);
    EXPECT_EQ(gm().state, GameState::CardsArrange);

    // A player who merged is told about upgrades.
    PlaceFort(2);
    EXPECT_EQ(scene().FindObjectOfType<MatchTips>()->Tip(), MatchTips::kUpgradeTip);
}

TEST_F(MatchMenusTest, TheHeroHintShowsAtTheFirstFightEverOnly) {
    Open();
    engine::Text* hint = scene().FindObjectOfType<HeroHint>()->label.Get();
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->gameObject().activeSelf());
    PlaceFort();
    gm().OnWaveStart();
    rt->Step();
    EXPECT_TRUE(hint->gameObject().activeSelf());
    EXPECT_EQ(hint->text, HeroHint::kText);
    // One second more than the hint's own time, so that the check does not fall on the very moment
    // it hides.
    rt->StepSeconds(HeroHint::kSeconds + 1.0);
    EXPECT_FALSE(hint->gameObject().activeSelf());
    EXPECT_EQ(store->GetInt(HeroHint::kShownKey, 0), 1);

    // The same steps as in the first run, with the store kept, so the stored flag is what makes
    // the difference.
    Open({}, true);
    PlaceFort();
    gm().OnWaveStart();
    rt->Step();
    EXPECT_FALSE(scene().FindObjectOfType<HeroHint>()->label->gameObject().activeSelf());
}
