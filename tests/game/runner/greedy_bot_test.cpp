#include <gtest/gtest.h>

#include "engine/render/render_world.h"
#include "engine/setup/standard_systems.h"
#include "game/runner/greedy_bot.h"
#include "game/runner/match_reader.h"
#include "runner_fixture.h"

namespace game::runner {
namespace {

class GreedyBotTest : public testing::RunnerTest {
  protected:
    BotMatchConfig Match(int level, uint64_t seed) const {
        BotMatchConfig c;
        c.dataDir = FORTMERGE_DATA_DIR;
        c.level = level;
        c.seed = seed;
        return c;
    }
};

TEST_F(GreedyBotTest, ATurnSpendsTheCoinsOnTheGridThenStartsTheFight) {
    Session s(Config(3));
    ASSERT_TRUE(s.Boot());
    s.Step(60);
    const MatchInfo before = ReadMatch();
    ASSERT_EQ(before.phase, GameState::CardsArrange);
    ASSERT_TRUE(before.coins);
    // What the bot can pay for, slot by slot.
    double coins = *before.coins;
    int buys = 0;
    for (const ShopSlotInfo& o : before.shop)
        if (o.hasCard && o.price <= coins) {
            coins -= o.price;
            ++buys;
        }
    ASSERT_GE(buys, 2) << "this start affords two offers at least";

    GreedyBot bot(s);
    std::string error;
    ASSERT_TRUE(bot.PlayTurn(error)) << error;
    const MatchInfo after = ReadMatch();
    EXPECT_EQ(after.phase, GameState::Combat);
    EXPECT_DOUBLE_EQ(*after.coins, coins);
    int cards = 0, levels = 0;
    for (const CellInfo& c : after.player.cells) {
        cards += c.card ? 1 : 0;
        levels += c.card ? c.card->level : 0;
    }
    EXPECT_LT(cards, buys) << "a card bought onto its equal merged with it";
    EXPECT_GT(levels, cards);
    EXPECT_EQ(bot.actions(), buys + 1);  // the buys (one dropped onto its equal), the fight
}

// Trails and particles only show: a run that draws no frame leaves them be, and its match
// plays and reads exactly as one that draws.
TEST_F(GreedyBotTest, ARunThatDrawsNothingPlaysAndReadsAsOneThatDraws) {
    std::string hashes[2];
    long particles[2] = {0, 0};
    for (int drawn = 0; drawn < 2; ++drawn) {
        SessionConfig c = Config(3);
        c.savePath = ":memory:";
        if (drawn) c.installSystems = engine::InstallStandardSystems;
        Session s(c);
        ASSERT_TRUE(s.Boot());
        s.Step(60);
        GreedyBot bot(s);
        std::string error;
        ASSERT_TRUE(bot.PlayTurn(error)) << error;
        for (int i = 0; i < 600; ++i) {  // well into the fight: shots, trails, hits
            s.Step(1);
            particles[drawn] += engine::RenderWorld::Get().stats().particles;
        }
        hashes[drawn] = s.Snapshot()["stateHash"].get<std::string>();
    }
    EXPECT_EQ(hashes[0], hashes[1]);
    EXPECT_EQ(particles[0], 0);
    EXPECT_GT(particles[1], 0);
}

// The same seed playing the same way is checked on whole runs of the executable (serial against
// parallel, tests/scenarios); a match is costly, so one here.
TEST_F(GreedyBotTest, PlaysAMatchToItsEnd) {
    const BotMatchResult r = PlayGreedyMatch(Match(0, 4));
    ASSERT_TRUE(r.result == "win" || r.result == "fail") << r.result << r.error;
    EXPECT_GT(r.frames, 60u);
    EXPECT_NEAR(r.seconds, r.frames / 60.0, 0.05);
    EXPECT_GE(r.actions, 2);

    Json line = ToJson(r);
    EXPECT_EQ(line["level"], 0);
    EXPECT_EQ(line["seed"], 4);
    EXPECT_EQ(line["result"], r.result);
    EXPECT_EQ(line["frames"], r.frames);
    EXPECT_FALSE(line.contains("error"));
}

TEST_F(GreedyBotTest, AMatchLongerThanTheLimitIsATimeout) {
    BotMatchConfig c = Match(1, 2);
    c.maxSeconds = 2.0;
    const BotMatchResult r = PlayGreedyMatch(c);
    EXPECT_EQ(r.result, "timeout") << r.error;
    // The limit is looked at between the bot's moves.
    EXPECT_GE(r.seconds, 2.0);
    EXPECT_LT(r.seconds, 6.0);
}

TEST_F(GreedyBotTest, AStoreThatCannotBeOpenedIsAnError) {
    BotMatchConfig c = Match(0, 1);
    c.savePath = temp->directory() + "/missing/dir/save.db";
    const BotMatchResult r = PlayGreedyMatch(c);
    EXPECT_EQ(r.result, "error");
    EXPECT_NE(r.error.find("missing/dir/save.db"), std::string::npos) << r.error;
    EXPECT_EQ(ToJson(r)["error"], r.error);
}

}  // namespace
}  // namespace game::runner
