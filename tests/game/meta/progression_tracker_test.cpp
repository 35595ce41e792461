/*
 * Checks what the tracker records as a match starts, fails or is won. Starting notes the level at
 * once and opens the mission a tenth of a second later; failing closes the mission and clears the
 * saved match, while winning a replayed level touches neither.
 */
#include <gtest/gtest.h>

#include "../match/match_fixture.h"

using namespace game;
using game::testing::MatchFixture;

namespace {
class ProgressionTest : public MatchFixture {};
}  // namespace

TEST_F(ProgressionTest, MatchStartNotesTheLevelThenTheMissionATenthLater) {
    Init::SetCurrentLevelSelected(4);
    tracker->FireStartEvents(0);
    // Each event replaces the whole parameter map. The level is reported from one, so index 4
    // becomes 5.
    EXPECT_EQ(tracker->parameters, (std::map<std::string, int>{{"Level", 5}}));
    rt.StepSeconds(0.05);
    EXPECT_FALSE(tracker->MiniMissionEventStarted);
    // Together with the 0.05 s before, this passes the delay of 0.1 s.
    rt.StepSeconds(0.1);
    EXPECT_EQ(tracker->parameters, (std::map<std::string, int>{{"missionID", 5}}));
    EXPECT_TRUE(tracker->MiniMissionEventStarted);
    EXPECT_EQ(tracker->MiniLevel, 1);
    EXPECT_TRUE(log.Contains("[ProgressionTracker] level_start Level=5"));
    EXPECT_TRUE(log.Contains("[ProgressionTracker] mission_start missionID=5"));
    // A second start while a mission is open changes nothing but the record.
    tracker->StartMiniLevel(3);
    EXPECT_EQ(tracker->MiniLevel, 1);
}

TEST_F(ProgressionTest, FailureClosesTheMissionAndClearsTheSavedMatch) {
    store->SetInt("GameSaved", 3);
    tracker->StartMiniLevel(2);
    tracker->LevelFailed();
    EXPECT_FALSE(tracker->MiniMissionEventStarted);
    EXPECT_EQ(tracker->MiniLevel, 0);
    // -1 means that no match is saved.
    EXPECT_EQ(store->GetInt("GameSaved"), -1);
    EXPECT_EQ(tracker->parameters, (std::map<std::string, int>{{"Level", 1}}));
}

TEST_F(ProgressionTest, WinningAReplayedLevelLeavesTheRecordAndMarkerAlone) {
    Init::SetLevelUnlocked(5);
    Init::SetCurrentLevelSelected(1);
    // Recognisable values are planted first, so any write by the win would show.
    tracker->parameters = {{"missionID", 2}};
    store->SetInt("GameSaved", 1);
    init->LevelFinished();
    EXPECT_EQ(tracker->parameters, (std::map<std::string, int>{{"missionID", 2}}));
    EXPECT_EQ(store->GetInt("GameSaved"), 1);
}
