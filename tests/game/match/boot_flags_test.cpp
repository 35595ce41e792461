/*
 * Checks the flags that Init and the data handler keep in the key-value store, and the level
 * selection and scene fades built on them. A test writes through one side, either a raw store key
 * or a setter, and often reads through the other, so the key spellings are part of what is
 * checked. Level numbers here are indices that start at 0. The later tests cover how the hero's
 * health and attack defaults are derived, and how those differ from what a preference reset
 * stores.
 */
#include <gtest/gtest.h>

#include "match_fixture.h"

using namespace game;
using game::testing::MatchFixture;

namespace {

class FlagsTest : public MatchFixture {};

}  // namespace

TEST_F(FlagsTest, FlagsReadTheirStoredKeysWithDefaults) {
    EXPECT_EQ(Init::CurrentLevelSelected(), 0);
    EXPECT_EQ(Init::LevelUnlocked(), 0);
    EXPECT_EQ(Init::GameSaved(), -1);
    EXPECT_FALSE(Init::LevelUpDone());
    store->SetInt("LevelUpDone", 2);  // only exactly 1 reads as true
    EXPECT_FALSE(Init::LevelUpDone());
    Init::SetLevelUpDone(true);
    EXPECT_EQ(store->GetInt("LevelUpDone"), 1);
    Init::SetWasGameSaved(true);
    Init::SetNumberCardUnlocked(true);
    EXPECT_TRUE(Init::WasGameSaved());
    EXPECT_TRUE(Init::NumberCardUnlocked());
}

// A level counts as completed when the unlocked index is above it, and as open when it is at or
// above it. With 3 unlocked, level 2 is both; with 2 unlocked it is open only; with 1 it is
// neither. The 0, 0 row keeps the first level open on an empty store.
TEST_F(FlagsTest, IsLevelUnlockedTable) {
    struct Case {
        int unlocked, index;
        bool completed, open;
    };
    for (Case c : {Case{2, 2, false, true}, Case{3, 2, true, true}, Case{1, 2, false, false},
                   Case{0, 0, false, true}}) {
        Init::SetLevelUnlocked(c.unlocked);
        auto [completed, open] = Init::IsLevelUnlocked(c.index);
        EXPECT_EQ(completed, c.completed) << c.unlocked << " " << c.index;
        EXPECT_EQ(open, c.open) << c.unlocked << " " << c.index;
    }
}

TEST_F(FlagsTest, ReplayingAnEarlierLevelKeepsTheFlags) {
    Init::SetLevelUnlocked(3);
    Init::SetCurrentLevelSelected(0);
    // A value other than the default -1, so a stray write or reset of the note would show.
    store->SetInt("GameSaved", 2);
    init->LevelFinished();
    EXPECT_EQ(store->GetInt("LevelUnlocked"), 3);
    EXPECT_EQ(store->GetInt("currentLevelSelected"), 0);
    EXPECT_EQ(store->GetInt("GameSaved"), 2);  // no completion note
    EXPECT_TRUE(init->PlayCoins);
    EXPECT_FALSE(log.ContainsSubstring("level_complete"));
}

TEST_F(FlagsTest, BeatingTheHighestLevelNotesTheCompletedNumber) {
    Init::SetLevelUnlocked(4);
    Init::SetCurrentLevelSelected(4);
    init->LevelFinished();
    EXPECT_EQ(Init::LevelUnlocked(), 5);
    EXPECT_EQ(Init::CurrentLevelSelected(), 5);
    // The tracker gets the index plus one: finishing index 4 is reported as level 5.
    EXPECT_EQ(tracker->parameters, (std::map<std::string, int>{{"Level", 5}}));
    EXPECT_EQ(Init::GameSaved(), -1);
}

TEST_F(FlagsTest, SelectLevelRefusesLockedAndUnauthoredLevels) {
    init->maxLevel = 5;
    Init::SetLevelUnlocked(2);
    init->SelectLevel(3);
    EXPECT_TRUE(log.Contains("Level is locked and cannot be selected."));
    EXPECT_EQ(Init::CurrentLevelSelected(), 0);
    EXPECT_FALSE(rt.scenes.fade().active);

    // With 9 unlocked, index 6 passes the lock test, so only maxLevel can refuse it.
    Init::SetLevelUnlocked(9);
    // Without clearing, the message from the first refusal would satisfy the next check.
    log.Clear();
    init->SelectLevel(6);  // beyond the last authored level
    EXPECT_TRUE(log.Contains("Level is locked and cannot be selected."));

    init->SelectLevel(2);
    EXPECT_EQ(Init::CurrentLevelSelected(), 2);
    EXPECT_TRUE(rt.scenes.fade().active);
    EXPECT_EQ(rt.scenes.fade().targetScene, init->sceneMargin);
}

TEST_F(FlagsTest, SceneChangesFadeForThreeTenthsInTheFadeColour) {
    init->fadeColor = {0.1f, 0.2f, 0.3f, 1.0f};
    init->LoadHomeScreen();
    const auto& fade = rt.scenes.fade();
    EXPECT_EQ(fade.targetScene, 1);
    EXPECT_FLOAT_EQ(fade.duration, 0.3f);
    EXPECT_EQ(fade.color, init->fadeColor);
    // At 0.25 s the fade has not run its 0.3 s, so the old scene stays active; the next 0.1 s
    // carries it past the end.
    rt.StepSeconds(0.25);
    EXPECT_EQ(rt.scenes.activeBuildIndex(), 2);
    rt.StepSeconds(0.1);
    EXPECT_EQ(rt.scenes.activeBuildIndex(), 1);
}

namespace {

struct HealthCase {
    float netHealth;
    int expectedDefault;
    int expectedReset;
};

}  // namespace

// The default read rounds while the reset cuts the fraction: 121.5 reads as 122 but resets to 121,
// and 120.5 gives 120 both ways because a half goes to the even number.
TEST_F(FlagsTest, MainPlayerHealthRoundsHalfToEvenAndResetsByTruncation) {
    for (HealthCase c :
         {HealthCase{120.5f, 120, 120}, HealthCase{121.5f, 122, 121}, HealthCase{99.7f, 100, 99}}) {
        // The previous round's reset left a positive value, which would be returned in place of a
        // newly derived default.
        store->DeleteKey("MainPlayerHealth");
        float h = c.netHealth;
        data->playerData.netHealth = [h] { return h; };
        EXPECT_EQ(data->MainPlayerHealth(), c.expectedDefault) << h;
        data->ResetPreferences();
        EXPECT_EQ(store->GetInt("MainPlayerHealth"), c.expectedReset) << h;
    }
}

TEST_F(FlagsTest, StoredHealthBelowOneIsReplacedByAPositiveDefault) {
    store->SetInt("MainPlayerHealth", 0);
    EXPECT_EQ(data->MainPlayerHealth(), 120);
    EXPECT_EQ(store->GetInt("MainPlayerHealth"), 120);
    store->SetInt("MainPlayerHealth", 57);
    EXPECT_EQ(data->MainPlayerHealth(), 57);

    data->playerData = {};  // no definition: default 0, nothing written
    store->SetInt("MainPlayerHealth", 0);
    EXPECT_EQ(data->MainPlayerHealth(), 0);
    EXPECT_FLOAT_EQ(data->MainPlayerAttack(), 0.0f);
}

// Attack works the other way round from health: 12.75 reads as 12 by default, while the reset
// stores the full 12.75.
TEST_F(FlagsTest, AttackDefaultTruncatesAndResetKeepsTheFraction) {
    data->playerData.netAttack = [] { return 12.75f; };
    EXPECT_FLOAT_EQ(data->MainPlayerAttack(), 12.0f);
    data->ResetPreferences();
    EXPECT_FLOAT_EQ(data->MainPlayerAttack(), 12.75f);
    EXPECT_EQ(data->GridCount(), 4);
    EXPECT_FLOAT_EQ(data->StartingBalls(), 50.0f);
}
