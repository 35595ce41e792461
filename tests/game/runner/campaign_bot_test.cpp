// The campaign: levels in order on one save, with the home screen's purchases between them.
#include <gtest/gtest.h>

#include "game/runner/campaign_bot.h"
#include "runner_fixture.h"

using namespace game::runner;

namespace {
class CampaignBotTest : public game::runner::testing::RunnerTest {};
}  // namespace

TEST_F(CampaignBotTest, PlaysTheLevelsInOrderAndSpendsWhatTheyPay) {
    CampaignConfig c;
    c.dataDir = FORTMERGE_DATA_DIR;
    c.savePath = temp->path();
    c.lastLevel = 1;
    c.seed = 1;
    std::vector<int> reported;
    const auto levels =
        PlayGreedyCampaign(c, [&](const CampaignLevel& l) { reported.push_back(l.level); });
    ASSERT_EQ(levels.size(), 2u) << (levels.empty() ? "" : levels.back().error);
    EXPECT_EQ(reported, (std::vector<int>{0, 1}));
    for (const CampaignLevel& l : levels) {
        SCOPED_TRACE(l.level);
        EXPECT_TRUE(l.error.empty()) << l.error;
        EXPECT_EQ(l.wins, 1);
        EXPECT_EQ(l.tries, static_cast<int>(l.results.size()));
        EXPECT_EQ(l.results.back(), "win");
    }
    // Level 0's two diamonds went into an upgrade at once (upgrades open after it); the skills
    // open after level 1, whose coins then bought cards of the track.
    EXPECT_EQ(levels[0].diamondsSpent, 2);
    EXPECT_EQ(levels[0].upgradeLevels, 1);
    EXPECT_EQ(levels[0].coinsSpent, 0);
    EXPECT_GT(levels[1].skillCards, 0);
    EXPECT_GT(levels[1].coinsSpent, 0);
    const Json line = ToJson(levels[1]);
    for (const char* key :
         {"level", "tries", "wins", "results", "coins", "diamonds", "skillCards", "upgradeLevels"})
        EXPECT_TRUE(line.contains(key)) << key;
}
