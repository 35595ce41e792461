// The coins a won match pays: the amount rule and the single payment into the saved balance.
#include <gtest/gtest.h>

#include "../match/match_fixture.h"
#include "engine/ui/graphic.h"
#include "game/content/game_data.h"
#include "game/core/coin_manager_global.h"
#include "game/core/diamond_manager.h"
#include "game/match/end_panels.h"
#include "game/match/init.h"
#include "game/match/match_reward.h"

using namespace game;
using game::testing::RuntimeFixture;

// The amount is (waves x 10 + kills x 2) x factor, then rounded. Three waves and five kills give
// 40, and a factor of 1.25 makes that 50. Negative kills count as none, so they cannot eat into
// the wave reward, and a negative factor pays 0 instead of taking coins away.
TEST(MatchRewardAmount, CountsWavesAndKillsTimesTheLevelFactor) {
    GameData d;
    d.waveReward = 10;
    d.coinsPerKill = 2;
    const struct {
        int waves, kills;
        float factor;
        int expected;
    } cases[] = {
        {3, 0, 1.0f, 30},   {3, 5, 1.0f, 40},
        {0, 0, 1.0f, 10},                       // a level without waves counts as one
        {3, 5, 1.25f, 50},  {1, 1, 1.05f, 13},  // 12.6
        {2, 0, 1.125f, 22},                     // 22.5: halves go to the even neighbour
        {3, -4, 1.0f, 30},  {3, 5, -1.0f, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchReward::Amount(d, c.waves, c.kills, c.factor), c.expected)
            << c.waves << " waves, " << c.kills << " kills, x" << c.factor;
}

class MatchRewardPay : public RuntimeFixture {};

TEST_F(MatchRewardPay, TheWinPanelShowsWhatItPaidAndPaysOnce) {
    GameData d;
    // No waves or kills are set up, so the rule's minimum of one wave applies and the reward is
    // exactly 25.
    d.waveReward = 25;
    store->SetInt(CoinManagerGlobal::kKey, 100);
    auto* reward = Add<MatchReward>("Reward");
    reward->gamedata = &d;
    auto* panel = Add<WinPanel>("Win");
    auto* label = Add<engine::Text>("Coins");
    panel->CoinsText = label;
    panel->reward = reward;

    panel->initializeThis(0);
    EXPECT_EQ(label->text, "+25");
    EXPECT_EQ(store->GetInt(CoinManagerGlobal::kKey), 125);
    // The label is rebuilt from the same reward plus the extra amount, 25 + 5, while the balance
    // stays at 125.
    panel->initializeThis(5);  // an extra amount is shown, the reward is not paid again
    EXPECT_EQ(label->text, "+30");
    EXPECT_EQ(store->GetInt(CoinManagerGlobal::kKey), 125);
    EXPECT_TRUE(reward->paid());

    // A panel without a reward shows only what it is given.
    auto* plain = Add<WinPanel>("Plain");
    plain->CoinsText = label;
    plain->initializeThis(0);
    EXPECT_EQ(label->text, "+0");
    EXPECT_EQ(store->GetInt(CoinManagerGlobal::kKey), 125);
}

TEST_F(MatchRewardPay, AWinAlsoPaysTheLevelsDiamondsOnce) {
    auto records = std::make_shared<LevelRecords>();
    records->map = Map{};
    // Two levels with different rewards, so that paying for the wrong one shows: index 0 would
    // give 2, index 1 gives 4.
    for (int reward : {2, 4}) {
        auto level = std::make_shared<MapArrayData>();
        level->diamondReward = reward;
        records->mapArrays.push_back(level);
    }
    auto* init = scene->CreateObject("Init")->AddComponent<Init>();
    init->runBootSequence = false;
    init->mapArrayLoader = MapArrayLoader(records);
    init->LoadMapData();
    // The selection is made after loading, so the payment has to follow the selected level and not
    // simply the first record.
    Init::SetCurrentLevelSelected(1);
    store->SetInt(diamondManager::kKey, 3);
    GameData d;
    auto* reward = Add<MatchReward>("Reward");
    reward->gamedata = &d;
    auto* panel = Add<WinPanel>("Win");
    panel->CoinsText = Add<engine::Text>("Coins");
    panel->DiamondsText = Add<engine::Text>("Diamonds");
    panel->reward = reward;
    panel->initializeThis(0);
    // A second call shows the same "+4" without adding it again: 3 + 4 stays 7.
    panel->initializeThis(0);
    EXPECT_EQ(panel->DiamondsText->text, "+4");
    EXPECT_EQ(store->GetInt(diamondManager::kKey), 7);
    EXPECT_EQ(init->diamondsWon, 4);
    // Once paid, PayOnce() returns the amount already paid, so it can be used here for comparison.
    EXPECT_EQ(init->coinsWon, reward->PayOnce());
}
