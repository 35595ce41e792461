/*
 * Checks how a directory of recorded matches is kept and listed, on a temporary store with
 * hand-made replays, so no match has to be played. Replays go in through Add, which returns the
 * path of the file written, and come back through List, whose entries are compared with those
 * paths. The remaining tests cover where the directory lies relative to a save and the texts shown
 * for results and lengths.
 */
#include "game/runner/replay_shelf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/meta/recent_matches_panel.h"
#include "game/runner/temp_store.h"

namespace game::runner {
namespace {

namespace fs = std::filesystem;

Replay Match(int level) {
    Replay r;
    r.dataVersion = "0000000000000000";
    r.level = level;
    r.result = level % 2 ? "win" : "fail";
    // Each level gets its own time, one second after the level before, so adding in level order is
    // also adding in time order.
    r.recordedAt = 1700000000 + level;
    r.steps = 600 + static_cast<uint32_t>(level);
    r.seconds = 10.0 + level;
    r.random = {1, 2, 3, 4};
    return r;
}

TEST(ReplayShelf, KeepsTheLastTwentyMatchesAndTouchesNothingElse) {
    std::string error;
    auto temp = TempStore::Create(error);
    ASSERT_TRUE(temp) << error;
    const fs::path dir = fs::path(temp->directory()) / "replays";
    ReplayShelf shelf(dir.string());
    EXPECT_TRUE(shelf.List().empty());  // no directory yet
    fs::create_directories(dir);
    const fs::path mine = dir / "notes.txt";
    std::ofstream(mine) << "the player's own file";
    const fs::path odd = dir / "replay-x.fmr";
    std::ofstream(odd) << "not numbered";
    std::vector<std::string> paths;
    for (int i = 0; i < 25; ++i) {
        paths.push_back(shelf.Add(Match(i), error));
        ASSERT_FALSE(paths.back().empty()) << error;
    }
    const std::vector<ShelvedReplay> listed = shelf.List();
    ASSERT_EQ(listed.size(), kRecentReplays);
    // Newest first: matches 24 down to 5; the five oldest files are gone.
    for (size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i].level, 24 - static_cast<int>(i));
        // With 25 added and 20 listed, i ends at 19, so the index runs from 24 down to 5 and the
        // unsigned subtraction cannot wrap.
        EXPECT_EQ(listed[i].path, paths[24 - i]);
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(fs::exists(paths[static_cast<size_t>(i)])) << i;
    EXPECT_TRUE(fs::exists(mine));
    EXPECT_TRUE(fs::exists(odd));
    EXPECT_EQ(fs::path(paths[0]).filename().string().rfind("replay-000001-20231114-", 0), 0u)
        << paths[0];

    // A damaged file is left out of the list, not removed.
    { std::ofstream(paths[24], std::ios::trunc) << "FMREPLAY"; }
    // The inner block has closed the stream by now, so List reads the truncated file from disk.
    EXPECT_EQ(shelf.List().size(), kRecentReplays - 1);
    EXPECT_EQ(shelf.List().front().level, 23);
    EXPECT_TRUE(fs::exists(paths[24]));
}

TEST(ReplayShelf, LivesBesideTheSave) {
    EXPECT_EQ(ReplayDirBeside("/home/p/.local/share/fortmerge/save.db"),
              "/home/p/.local/share/fortmerge/replays");
    EXPECT_EQ(ReplayDirBeside("save.db"), "replays");
}

TEST(RecentMatchTexts, ResultsAndLengthsReadAsTheListShowsThem) {
    EXPECT_EQ(RecentMatchesPanel::ResultText("win"), "Victory");
    EXPECT_EQ(RecentMatchesPanel::ResultText("fail"), "Defeat");
    EXPECT_EQ(RecentMatchesPanel::ResultText("left"), "Left");
    EXPECT_EQ(RecentMatchesPanel::ResultText("unfinished"), "Unfinished");
    EXPECT_EQ(RecentMatchesPanel::LengthText(0.0), "0:00");
    // The fraction is dropped, not rounded: 65.9 gives 1 minute and 5 seconds.
    EXPECT_EQ(RecentMatchesPanel::LengthText(65.9), "1:05");
    // 3725 is 3600 + 2 * 60 + 5; with an hour present the minutes are padded to two digits.
    EXPECT_EQ(RecentMatchesPanel::LengthText(3725.0), "1:02:05");
    EXPECT_EQ(RecentMatchesPanel::LengthText(-3.0), "0:00");
}

}  // namespace
}  // namespace game::runner
