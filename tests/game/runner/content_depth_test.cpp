// What the shipped content makes of the rules in whole matches: the shop's rerolls go round
// every player kind, and on later levels the enemy builder buys enough to merge its forts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "game/match/init.h"
#include "game/runner/greedy_bot.h"
#include "game/runner/session.h"
#include "game/runner/temp_store.h"
#include "runner_fixture.h"

#include <unistd.h>

namespace game::runner {
namespace {

class ContentDepth : public testing::RunnerTest {};

namespace fs = std::filesystem;

// The shipped data with coins for a dozen rerolls at the start of a match.
fs::path RichData() {
    const fs::path root =
        fs::temp_directory_path() / ("fortmerge_rich_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::copy(FORTMERGE_DATA_DIR, root, fs::copy_options::recursive);
    std::ifstream in(root / "game" / "game_data.json");
    Json j = Json::parse(in);
    in.close();
    j["defaultCoins"] = 400;
    std::ofstream(root / "game" / "game_data.json") << j.dump(2);
    return root;
}

// Level 1 (level 0's first rolls belong to the tutorial): reroll while the coins last, at most
// a dozen times, and note every kind offered.
std::set<std::string> KindsOverTheRerolls(const fs::path& data, uint64_t seed) {
    std::string error;
    auto temp = TempStore::Create(error);
    EXPECT_TRUE(temp) << error;
    if (!temp) return {};
    SessionConfig config;
    config.dataDir = data.string();
    config.savePath = temp->path();
    config.seed = seed;
    config.beforeBoot = [] {
        Init::SetLevelUnlocked(1);
        Init::SetCurrentLevelSelected(1);
    };
    Session session(std::move(config));
    EXPECT_TRUE(session.error().empty()) << session.error();
    std::istringstream boot(
        "{\"do\":\"boot\"}\n"
        "{\"do\":\"wait_until\",\"phase\":\"CardsArrange\",\"max_seconds\":5}\n"
        "{\"do\":\"wait\",\"seconds\":0.7}\n");
    std::ostringstream answers;
    EXPECT_EQ(session.RunScript(boot, answers), 0) << answers.str();
    std::set<std::string> kinds;
    for (int roll = 0; roll < 12; ++roll) {
        const Json s = session.Snapshot();
        for (const Json& offer : s["shop"])
            kinds.insert(offer["building"].get<std::string>());
        std::istringstream reroll(
            "{\"do\":\"tap\",\"target\":\"ui:RerollButton\"}\n{\"do\":\"wait\",\"seconds\":0.7}\n");
        const int coinsBefore = s["coins"].get<int>();
        std::ostringstream out;
        session.RunScript(reroll, out);
        if (session.Snapshot()["coins"].get<int>() == coinsBefore) break;  // no longer affordable
    }
    return kinds;
}

TEST_F(ContentDepth, TheShopShowsNineKindsOverAMatchsRerolls) {
    const fs::path data = RichData();
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        const std::set<std::string> kinds = KindsOverTheRerolls(data, seed);
        std::string seen;
        for (const std::string& k : kinds)
            seen += k + " ";
        EXPECT_GE(kinds.size(), 9u) << "seed " << seed << ": " << seen;
    }
    fs::remove_all(data);
}

TEST_F(ContentDepth, TheEnemyMergesItsFortsFromLevelTenOn) {
    int merged = 0, topLevel = 0;
    for (uint64_t seed : {1u, 2u, 3u}) {
        BotMatchConfig c;
        c.dataDir = FORTMERGE_DATA_DIR;
        c.level = 14;
        c.seed = seed;
        const BotMatchResult r = PlayGreedyMatch(c);
        ASSERT_TRUE(r.error.empty()) << r.error;
        EXPECT_GT(r.enemyForts, 3) << "seed " << seed;
        merged += r.enemyMerges;
        topLevel = std::max(topLevel, r.enemyTopLevel);
    }
    EXPECT_GT(merged, 0);
    EXPECT_GE(topLevel, 2);
}

}  // namespace
}  // namespace game::runner
