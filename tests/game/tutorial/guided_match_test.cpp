// The guided level in the game's own match scene, through the headless runner: it runs only on
// level 0 before that level is won, forces the shop's offers, gives up a step whose card went
// away (the player is never left with every drag refused), and the onboarding hint is shown
// once per installation.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "game/board/drag_manager.h"
#include "game/board/fort_instance.h"
#include "game/board/grid_holder.h"
#include "game/economy/gear_selector_manager.h"
#include "game/match/init.h"
#include "game/presentation/canvas_data.h"
#include "game/runner/greedy_bot.h"
#include "game/runner/tutorial_reader.h"
#include "game/tutorial/mission_tutorials.h"
#include "game/tutorial/swipe_tutorial.h"
#include "tests/game/runner/runner_fixture.h"

using namespace game;
using namespace game::runner;

namespace {

class GuidedMatchTest : public game::runner::testing::RunnerTest {
  protected:
    // On a fresh store of its own: a new player's first run.
    SessionConfig Guided(int level = 0) {
        std::string error;
        temp = TempStore::Create(error);
        EXPECT_TRUE(temp) << error;
        SessionConfig c = Config();
        c.guided = true;
        if (level > 0)
            c.beforeBoot = [level] {
                Init::SetLevelUnlocked(level);
                Init::SetCurrentLevelSelected(level);
            };
        return c;
    }
    static void IntoArrange(Session& s, double settle = 1.5) {
        ASSERT_TRUE(s.Boot());
        for (int i = 0; i < 600; ++i) {
            const MatchInfo m = s.Read();
            if (m.hasController && m.phase == GameState::CardsArrange) break;
            // A returning player lands on the home screen (a match left on the save is not the
            // one wanted).
            if (!m.hasController && i % 30 == 29) {
                s.Tap(T("ui:Discard"));
                s.Tap(T("ui:Play"));
            }
            s.Step();
        }
        ASSERT_TRUE(s.Read().hasController);
        s.Step(static_cast<int>(settle * 60));
    }
    static Target T(const char* text) {
        std::string why;
        auto t = ParseTarget(text, why);
        EXPECT_TRUE(t) << why;
        return *t;
    }
    static engine::GameObject* Find(Session& s, const std::string& name) {
        return s.runtime().scenes.activeScene()->Find(name);
    }
};

TEST_F(GuidedMatchTest, OnlyTheFirstLevelBeforeItIsWonIsGuidedAndItsShopIsForced) {
    {
        Session s(Guided());
        IntoArrange(s);
        const MissionTutorials* m = MissionTutorials::Instance();
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->shopOverridesQueued());
        // The first forced roll is on offer; the others wait in the queue for later openings.
        const MatchInfo info = s.Read();
        ASSERT_EQ(info.shop.size(), 3u);
        EXPECT_EQ(info.shop[0].building, std::optional<std::string>("Sworder"));
        EXPECT_EQ(info.shop[1].building, std::optional<std::string>("Archer"));
        EXPECT_EQ(info.shop[2].building, std::optional<std::string>("Sworder"));
        EXPECT_EQ(GearSelectorManager::Instance()->overrideRollQueue.size(), 3u);
        EXPECT_FALSE(TutorialJson().is_null());
    }
    // Level 0 once won, or another level: no mission, no forced rolls.
    for (int level : {0, 1}) {
        SCOPED_TRACE("level " + std::to_string(level));
        SessionConfig c = Guided();
        c.beforeBoot = [level] {
            Init::SetLevelUnlocked(1);
            Init::SetCurrentLevelSelected(level);
        };
        Session s(c);
        IntoArrange(s);
        ASSERT_EQ(s.level(), level);
        EXPECT_EQ(MissionTutorials::Instance(), nullptr);
        ASSERT_NE(GearSelectorManager::Instance(), nullptr);
        EXPECT_TRUE(GearSelectorManager::Instance()->overrideRollQueue.empty());
        EXPECT_TRUE(TutorialJson().is_null());
        EXPECT_FALSE(TutorialStepStarting());
    }
}

TEST_F(GuidedMatchTest, AStepWhoseCardGoesAwayIsSkippedAndTheDragsAreFreeAgain) {
    Session s(Guided());
    IntoArrange(s);
    MissionTutorials* m = MissionTutorials::Instance();
    ASSERT_NE(m, nullptr);
    SwipeTutorial* step = m->GuidingStep();
    ASSERT_NE(step, nullptr);
    DragManager* dm = m->dragManager.Get();
    ASSERT_TRUE(dm && dm->tutorialMode);
    // The shown card leaves the board (taken back to its pool, as a sale or the shop does).
    FortInstance* card = step->activeCard.Get();
    ASSERT_NE(card, nullptr);
    card->gameObject().SetActive(false);
    s.Step();
    EXPECT_TRUE(log.Contains("SwipeTutorial 'Place a card' skipped: its card is gone."));
    EXPECT_TRUE(step->finished);
    EXPECT_FALSE(dm->tutorialMode);
    EXPECT_FALSE(m->SwipeSequenceActive());
    EXPECT_TRUE(IPlacementGate::Current()->IsPlacementAllowed(nullptr));
    // The chain goes on: step 1 waits for the shop.
    EXPECT_TRUE(m->PendingShopSubscription(1));
    // And another card goes wherever the player drops it.
    ASSERT_TRUE(s.Drag(T("option:1"), T("cell:player:0")));
    s.Step(30);
    EXPECT_TRUE(s.Read().player.cells[0].card.has_value());
}

TEST_F(GuidedMatchTest, TheOnboardingHintShowsOncePerInstallationUntilTheFirstDrag) {
    // The guided level teaches the drag itself: the hint counts as shown, no panel is made.
    {
        Session s(Guided());
        IntoArrange(s);
        EXPECT_EQ(CanvasData::OnBoardingShowed(), 1);
        EXPECT_EQ(Find(s, "Onboarding Hint"), nullptr);
    }
    // A player whose installation never showed it (an older save): shown in the next match,
    // hidden by the first drag, not shown again after a restart.
    Session s(Guided(1));
    IntoArrange(s);
    engine::GameObject* hint = Find(s, "Onboarding Hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->activeSelf());
    EXPECT_EQ(CanvasData::OnBoardingShowed(), 1);
    ASSERT_TRUE(s.Drag(T("option:0"), T("cell:player:0")));
    EXPECT_FALSE(hint->activeSelf());
    IntoArrange(s);
    hint = Find(s, "Onboarding Hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->activeSelf());
}

// A guided match left and continued from its save stands where the player left it, not where
// a step begins: it is played unguided.
TEST_F(GuidedMatchTest, AMatchContinuedFromItsSaveIsNotGuided) {
    Session s(Guided());
    IntoArrange(s);
    ASSERT_NE(MissionTutorials::Instance(), nullptr);
    ASSERT_TRUE(s.Drag(T("option:0"), T("cell:player:2")));
    s.Step(60);
    ASSERT_TRUE(s.Boot());
    s.Step(60);
    ASSERT_TRUE(s.Tap(T("ui:Continue")));
    for (int i = 0; i < 600; ++i) {
        const MatchInfo m = s.Read();
        if (m.hasController && m.phase == GameState::CardsArrange) break;
        s.Step();
    }
    s.Step(90);
    ASSERT_EQ(s.level(), 0);
    EXPECT_EQ(MissionTutorials::Instance(), nullptr);
    EXPECT_TRUE(TutorialJson().is_null());
    // The record is the arranging phase as it began: the shop's offer as it was, not forced
    // again by a mission.
    EXPECT_TRUE(GearSelectorManager::Instance()->overrideRollQueue.empty());
}

// A player who follows the hand but also plays as they like between the steps (the greedy bot:
// it makes the drag a step shows, presses the button one points at, and buys and merges
// otherwise) is never stuck: no step is skipped or waits in vain, and the level is won.
TEST_F(GuidedMatchTest, APlayerWhoFollowsTheHandBetweenOwnMovesIsNeverStuck) {
    BotMatchConfig c;
    c.dataDir = FORTMERGE_DATA_DIR;
    c.seed = 1;
    c.guided = true;
    const BotMatchResult r = PlayGreedyMatch(c);
    EXPECT_EQ(r.result, "win") << r.error;
    int guided = 0;
    for (const engine::LogLine& line : log.Lines()) {
        if (line.text.find("Tutorial") == std::string::npos) continue;
        ++guided;
        EXPECT_NE(line.level, engine::LogLevel::Warning) << line.text;
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    }
    // Its own merges took the cells two steps meant: those guided to another cell.
    EXPECT_GE(guided, 1);
}

}  // namespace
