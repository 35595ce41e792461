/*
 * Drives the match controller through its phases and checks how a match ends and what the end
 * leaves behind in panels, sounds, log notes and stored flags. StartMatch opens the arranging
 * phase and OnWaveStart begins combat. A side is tested for being empty when combat begins and
 * when a combatant leaves during combat, not while arranging. The first result sets gameOver, and
 * a later one must change nothing. The teardown test uses the plainer runtime fixture because it
 * depends on the order in which objects are created.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "game/core/game_state_listener.h"
#include "match_fixture.h"
#include "support/stand_ins.h"

using namespace game;
using game::testing::MatchFixture;

namespace {

// Writes down each state change it hears about, together with the controller's fight flag at that
// very moment, which shows whether the switch effects have already run. The trace is borrowed from
// the test and used without a null check, so it must be set before the first state change.
struct Recorder : GameStateListener {
    std::vector<std::string>* trace = nullptr;
    std::string name;
    void OnGameStateChanged(GameState s) override {
        auto* gm = GameManager::Instance();
        trace->push_back(name + ":" + std::string(ToString(s)) +
                         ":fight=" + (gm->fight ? "1" : "0"));
    }
};

class GameManagerTest : public MatchFixture {
  protected:
    // Counts how often a clip was played as a one-shot; each match adds 1 through the bool. The
    // cast is there because this method is const while the fixture's services are reached through
    // a non-const object.
    int SoundsPlayed(std::string_view clip) const {
        int n = 0;
        for (auto& s : const_cast<GameManagerTest*>(this)->services.audio().oneShots())
            n += s.clipId == clip;
        return n;
    }
};

}  // namespace

TEST_F(GameManagerTest, MatchOpensInArrangingWithTheTurnBannerAndStartNote) {
    StartMatch();
    EXPECT_TRUE(gm->gameStarted);
    EXPECT_EQ(gm->state, GameState::CardsArrange);
    EXPECT_FALSE(gm->fight);
    EXPECT_EQ(gm->Moves, 1);
    EXPECT_TRUE(gm->IsPlayerTurn);
    EXPECT_TRUE(log.Contains("[ProgressionTracker] level_start Level=1"));
    EXPECT_EQ(rt.time.targetFrameRate, 60);
    EXPECT_EQ(rt.time.vSyncCount, 0);
}

TEST_F(GameManagerTest, SubscribersRunInOrderBeforeTheSwitchEffects) {
    std::vector<std::string> trace;
    for (const char* n : {"camera", "drag"}) {
        auto* r = Add<Recorder>(n);
        r->trace = &trace;
        r->name = n;
    }
    StartMatch();
    // Both subscribed at their start, before the controller opened the arranging phase; the
    // fight flag is still the default when they run.
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace[0], "camera:CardsArrange:fight=1");
    EXPECT_EQ(trace[1], "drag:CardsArrange:fight=1");
    trace.clear();
    // Without a living enemy the match would be won the moment combat begins.
    AddCombatant(CharacterTeam::Enemy);
    rt.Step();
    gm->OnWaveStart();
    // Arranging cleared the flag in its own effects. The listeners still see 0 here because they
    // run before the Combat effects set it to 1.
    EXPECT_EQ(trace, (std::vector<std::string>{"camera:Combat:fight=0", "drag:Combat:fight=0"}));
    EXPECT_TRUE(gm->fight);
    gm->OnPowerupsMenuOpened();
    EXPECT_EQ(gm->state, GameState::Powerups);
    EXPECT_TRUE(gm->fight);  // kept outside Combat and CardsArrange
}

TEST_F(GameManagerTest, LastEnemyDyingInCombatWinsAndInArrangingDoesNot) {
    StartMatch();
    auto* e1 = AddCombatant(CharacterTeam::Enemy);
    auto* e2 = AddCombatant(CharacterTeam::Enemy);
    rt.Step();
    e1->Kill();
    e2->Kill();  // arranging: no test
    EXPECT_FALSE(gm->gameOver);
    // The first two deaths were not tested, so a third enemy is needed to enter combat without an
    // immediate win.
    auto* e3 = AddCombatant(CharacterTeam::Enemy);
    rt.Step();
    gm->OnWaveStart();
    EXPECT_FALSE(gm->gameOver);
    e3->Kill();
    EXPECT_TRUE(gm->gameOver);
    EXPECT_TRUE(win->gameObject().activeSelf());
    EXPECT_FALSE(fail->gameObject().activeSelf());
    EXPECT_EQ(SoundsPlayed("WinSound"), 1);
    ASSERT_EQ(services.haptics().played().size(), 1u);
    EXPECT_EQ(services.haptics().played()[0], engine::HapticPattern::Success);
}

TEST_F(GameManagerTest, EnemiesGoneBeforeTheFightWinAsCombatBegins) {
    StartMatch();
    auto* e = AddCombatant(CharacterTeam::Enemy);
    rt.Step();
    e->Kill();
    EXPECT_FALSE(gm->gameOver);
    // The deaths while arranging went untested, so entering combat has to run the test itself;
    // otherwise no further death would come to trigger it.
    gm->OnWaveStart();
    EXPECT_TRUE(gm->gameOver);
    EXPECT_EQ(Init::LevelUnlocked(), 1);
}

TEST_F(GameManagerTest, EntryDestroyedWithoutLeavingDoesNotKeepItsSideAlive) {
    StartMatch();
    auto* go = scene->CreateObject("Ghost");
    auto* ghost = go->AddComponent<Combatant>();
    ghost->characterTeam = CharacterTeam::Enemy;
    ghost->IsCharacterAlive = true;
    troops->RegisterTroop(ghost);
    // Destroyed while still marked alive and without a Kill, so the side must count as empty even
    // though no death was ever reported.
    engine::Destroy(go);
    rt.Step();
    gm->OnWaveStart();
    EXPECT_TRUE(gm->gameOver);
    EXPECT_TRUE(win->gameObject().activeSelf());
}

// When both sides are empty the player loses, so the player's side has to be considered first. The
// hero is left out because a living one would keep that side from being empty.
TEST_F(GameManagerTest, BothSidesEmptyAtATestFails) {
    StartMatch(/*withHero=*/false);
    auto* p = AddCombatant(CharacterTeam::Player);
    auto* e = AddCombatant(CharacterTeam::Enemy);
    rt.Step();
    e->Kill();
    p->Kill();
    EXPECT_FALSE(gm->gameOver);  // arranging
    gm->OnWaveStart();
    EXPECT_TRUE(gm->gameOver);
    EXPECT_TRUE(fail->gameObject().activeSelf());
    EXPECT_FALSE(win->gameObject().activeSelf());
    EXPECT_EQ(Init::FailedOnce(), 1);
    EXPECT_EQ(Init::LevelUnlocked(), 0);
    EXPECT_EQ(SoundsPlayed("LoseSound"), 1);
    EXPECT_TRUE(log.Contains("[ProgressionTracker] level_fail Level=1"));
}

TEST_F(GameManagerTest, LastPlayerLeavingFailsWhileEnemiesRemain) {
    StartMatch(/*withHero=*/false);
    auto* p = AddCombatant(CharacterTeam::Player);
    // Stays alive throughout, so the fail can only come from the player side running empty.
    AddCombatant(CharacterTeam::Enemy);
    rt.Step();
    gm->OnWaveStart();
    ASSERT_FALSE(gm->gameOver);
    p->Kill();
    EXPECT_TRUE(gm->gameOver);
    EXPECT_TRUE(fail->gameObject().activeSelf());
}

TEST_F(GameManagerTest, LateFailAfterWinChangesNothing) {
    StartMatch();
    gm->OnWin();
    ASSERT_TRUE(gm->gameOver);
    int unlocked = Init::LevelUnlocked();
    hero->Kill();  // hero death -> OnFail
    EXPECT_FALSE(fail->gameObject().activeSelf());
    EXPECT_FALSE(store->HasKey("FailedOnce"));
    EXPECT_EQ(SoundsPlayed("LoseSound"), 0);
    EXPECT_EQ(Init::LevelUnlocked(), unlocked);
    // The fallback 7 tells a stored -1 from an absent key, which would read as 7.
    EXPECT_EQ(store->GetInt("GameSaved", 7), -1);  // from the level-up, not a failure note
    EXPECT_FALSE(log.ContainsSubstring("level_fail"));
}

// Unlike the empty-side test, the hero's death is not tied to combat: it ends the match while
// arranging too.
TEST_F(GameManagerTest, HeroDeathFailsAtAnyPhase) {
    StartMatch();
    ASSERT_EQ(gm->state, GameState::CardsArrange);
    hero->Kill();
    EXPECT_TRUE(gm->gameOver);
    EXPECT_TRUE(fail->gameObject().activeSelf());
}

TEST_F(GameManagerTest, WithoutPopupsFailStoresNothingAndWinStillAdvances) {
    StartMatch();
    gm->displayPopups = false;
    gm->OnFail();
    EXPECT_FALSE(store->HasKey("FailedOnce"));
    EXPECT_FALSE(fail->gameObject().activeSelf());

    // A fresh controller for the win.
    gm->gameOver = false;
    // Popups are still off, so no panel opens, yet progress is stored: the unlocked index goes
    // from 0 to 1.
    gm->OnWin();
    EXPECT_FALSE(win->gameObject().activeSelf());
    EXPECT_EQ(Init::LevelUnlocked(), 1);
    EXPECT_EQ(Init::CurrentLevelSelected(), 1);
}

TEST_F(GameManagerTest, WinOnAFreshStoreAdvancesFlagsAndResetsStartingValues) {
    StartMatch();
    // Each value set here differs from the one a reset writes, so a key the win forgets to reset
    // would keep its odd value and fail below.
    data->SetGridCount(9);
    data->SetStartingBalls(3.5f);
    data->SetDefence(4);
    data->SetMainPlayerDefend(2);
    data->SetMainPlayerHealth(500);
    gm->OnWin();
    EXPECT_EQ(store->GetInt("LevelUnlocked"), 1);
    EXPECT_EQ(store->GetInt("currentLevelSelected"), 1);
    EXPECT_EQ(store->GetInt("GameSaved"), -1);
    EXPECT_TRUE(init->PlayCoins);
    EXPECT_EQ(store->GetInt("GridCount"), 4);
    EXPECT_FLOAT_EQ(store->GetFloat("StartingBalls"), 50.0f);
    EXPECT_EQ(store->GetInt("Defence"), 0);
    EXPECT_EQ(store->GetInt("MainPlayerDefend"), 0);
    EXPECT_EQ(store->GetInt("MainPlayerHealth"), 120);
    EXPECT_TRUE(log.Contains("[ProgressionTracker] level_complete Level=1"));
}

TEST_F(GameManagerTest, EndOfMatchStopsTheControllersRoutines) {
    StartMatch();
    bool ran = false;
    // Due after 1 s, while the test runs 2 s past the win, so it would fire if the end of the
    // match did not cancel it.
    gm->Invoke(1.0f, [&] { ran = true; });
    gm->OnWin();
    rt.StepSeconds(2.0);
    EXPECT_FALSE(ran);
}

using SceneTeardown = game::testing::RuntimeFixture;

TEST_F(SceneTeardown, NeverEndsTheMatchOrWritesSaves) {
    // Combatants made before the registries and the controller are torn down before them, so
    // each leaves its registry while the controller is still there to test.
    auto* hero = AddCombatant(CharacterTeam::Player);
    AddCombatant(CharacterTeam::Enemy);
    auto* init = Add<Init>("Init");
    init->runBootSequence = false;
    Add<DataHandler>("Data");
    Add<TroopManager>("Troops");
    auto* fail = Add<FailPanel>("Fail");
    auto* gm = Add<GameManager>("GM");
    gm->failPanel = fail;
    gm->playerCH = hero;
    rt.Step();
    // Both sides have a living member, so combat starts without a result and the teardown below is
    // the first thing that could empty a side.
    gm->OnWaveStart();
    ASSERT_FALSE(gm->gameOver);
    rt.scenes.LoadScene(1);
    rt.Step();
    // Asks whether the keys exist rather than for their values, since a write of a default value
    // would otherwise go unnoticed.
    EXPECT_FALSE(store->HasKey("LevelUnlocked"));
    EXPECT_FALSE(store->HasKey("FailedOnce"));
    EXPECT_FALSE(store->HasKey("GridCount"));
    EXPECT_FALSE(store->HasKey("GameSaved"));
    EXPECT_TRUE(services.audio().oneShots().empty());
}

// A percentage is compared with one draw from 1 to 100: at 0 no draw is low enough and at 100
// every draw is. A fraction has no effect between whole draws, so 37.5 behaves like 37.
TEST(GetRandomBoolForPercent, BoundsAndThreshold) {
    engine::Random::Seed(7);
    for (int i = 0; i < 500; ++i) {
        EXPECT_FALSE(GameManager::GetRandomBoolForPercent(0.0f));
        EXPECT_TRUE(GameManager::GetRandomBoolForPercent(100.0f));
    }
    // 37.5 succeeds exactly on draws 1..37: replay the same draws to compare.
    engine::Random::Seed(11);
    std::vector<int> draws;
    for (int i = 0; i < 2000; ++i)
        draws.push_back(engine::Random::Range(1, 101));
    // Seeding again repeats the recorded sequence. This only lines up while each call takes
    // exactly one draw; a second one would shift all later comparisons.
    engine::Random::Seed(11);
    for (int d : draws)
        EXPECT_EQ(GameManager::GetRandomBoolForPercent(37.5f), d <= 37) << d;
}

TEST_F(GameManagerTest, PanelsShowTheirAmountsAndBindContinueOnce) {
    auto* label = Add<engine::Text>("Coins");
    auto* button = Add<engine::Button>("Continue");
    win->CoinsText = label;
    win->Button = button;
    win->initializeThis(0);
    // Initialising again must replace the amount but not add a second listener, or one press of
    // Continue would run its action twice. The win panel puts a plus sign before the amount; the
    // fail panel shows the bare number.
    win->initializeThis(5);
    EXPECT_EQ(label->text, "+5");
    EXPECT_EQ(button->onClick.listenerCount(), 1u);

    auto* failLabel = Add<engine::Text>("Fail Coins");
    auto* failButton = Add<engine::Button>("Fail Continue");
    fail->coinsWon = failLabel;
    fail->button = failButton;
    fail->InitializeThis(7);
    fail->InitializeThis(7);
    EXPECT_EQ(failLabel->text, "7");
    EXPECT_EQ(failButton->onClick.listenerCount(), 1u);
    EXPECT_TRUE(fail->gameObject().activeSelf());
}
