// What the window tells the player about their save: a damaged save that was partly recovered,
// and progress that is not being kept, each once, over whatever scene is up.
#include "game/scenes/save_notice.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/save/key_value_store.h"
#include "engine/setup/standard_systems.h"
#include "game/core/save_store.h"
#include "game/scenes/launch_context.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Reads in binary so the bytes compare exactly with what is on disk. A file that cannot be opened
// gives an empty string, not an error.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Each test gets a directory of its own and a save path inside it. It puts a healthy, damaged or
// foreign file there, or none, then calls Start() and reads the result through Banner(), the save
// status and the captured log.
class SaveNoticeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp() replaces the six X's in the string's own buffer, so the pattern has to be a
        // writable string and holds the real path only after the call.
        std::string pattern = (fs::temp_directory_path() / "fortmerge-notice-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        save = (dir / "save.db").string();
    }
    void TearDown() override {
        // The runtime goes first, so its scenes are destroyed while the store is still bound. The
        // store and the status outlive a runtime, so both are reset to keep one test's save out of
        // the next.
        rt.reset();
        BindSaveStore(nullptr);
        SetSaveStatus({});
        std::error_code ec;
        // The error_code overload does not throw, so a failed cleanup cannot fail a test.
        fs::remove_all(dir, ec);
    }

    LaunchContext Window(bool playerSave) const {
        LaunchContext ctx;
        ctx.dataDir = FORTMERGE_DATA_DIR;
        ctx.savePath = save;
        ctx.playerSave = playerSave;
        ctx.mute = true;
        return ctx;
    }

    // Registers the game's scenes as the window does and runs the boot scene.
    bool Start(const LaunchContext& ctx) {
        // The assignment builds the new runtime before it destroys the old one, so a test that
        // starts twice resets rt itself in between. When RegisterScenes() refuses, no scene is
        // loaded.
        rt = std::make_unique<engine::Runtime>();
        engine::InstallStandardSystems(*rt);
        if (!RegisterScenes(*rt, ctx)) return false;
        rt->scenes.LoadScene(0);
        rt->StepFrames(3);
        return true;
    }

    // Needs a runtime from Start(). The search is in the persistent scene, so the answer does not
    // depend on which scene is loaded.
    SaveNoticeBanner* Banner() const {
        return rt->scenes.persistentScene().FindObjectOfType<SaveNoticeBanner>(true);
    }

    engine::LogCapture log;
    fs::path dir;
    std::string save;
    std::unique_ptr<engine::Runtime> rt;
};

TEST_F(SaveNoticeTest, ADamagedPlayerSaveIsRecoveredAndTheWindowSaysSoOnce) {
    {
        // The block closes the store before the file is read back as raw bytes.
        auto opened = engine::KeyValueStore::Open(save);
        ASSERT_TRUE(opened) << opened.error;
        engine::KeyValueStore& s = *opened.store;
        engine::KeyValueStore::Transaction t(s);
        s.SetInt("Coins", 4321);
        s.SetInt("NewPlayer", 0);
        // The filler makes the file far larger than the cut: 3000 values of 20 characters are
        // 60000 bytes, and only the last 3000 bytes are lost.
        for (int i = 0; i < 3000; ++i)
            s.SetString("Filler" + std::to_string(i), std::string(20, 'f'));
        t.Commit();
        s.Flush();
    }
    const std::string whole = ReadBytes(save);
    {
        std::ofstream cut(save, std::ios::binary | std::ios::trunc);
        // The size is unsigned, so the subtraction relies on the file being longer than 3000
        // bytes.
        cut.write(whole.data(), static_cast<std::streamsize>(whole.size() - 3000));
    }

    ASSERT_TRUE(Start(Window(true)));
    ASSERT_TRUE(SaveStore());
    EXPECT_EQ(SaveStore()->GetInt("Coins"), 4321) << "the player keeps what could be read";
    // Counts names that begin with the prefix. SQLite may leave "-wal" and "-shm" files beside a
    // database it has opened; they are not counted as further copies.
    int kept = 0;
    for (const auto& e : fs::directory_iterator(dir))
        kept += e.path().filename().string().rfind("save.db.corrupt-", 0) == 0 &&
                        !e.path().string().ends_with("-wal") && !e.path().string().ends_with("-shm")
                    ? 1
                    : 0;
    EXPECT_EQ(kept, 1) << "the damaged file is kept beside the new one";

    SaveNoticeBanner* banner = Banner();
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->visible());
    EXPECT_EQ(banner->text().rfind("The save file was damaged: ", 0), 0u) << banner->text();
    EXPECT_NE(banner->text().find(" saved values were recovered; the damaged file is kept as "
                                  "save.db.corrupt-"),
              std::string::npos)
        << banner->text();
    EXPECT_EQ(SaveProblem(), "") << "a recovered save keeps progress again";

    // The show time is in seconds and a second is 60 frames here; the 5 extra frames carry the run
    // past the end.
    rt->StepFrames(static_cast<int>(SaveNoticeBanner::kShowSeconds * 60) + 5);
    ASSERT_EQ(Banner(), banner) << "it stays through the scene changes";
    EXPECT_FALSE(banner->visible()) << "shown once, for a while";
}

TEST_F(SaveNoticeTest, ASaveThatCannotBeOpenedForWritingPlaysOnInMemoryAndSaysSo) {
    // A directory at the path makes the open fail for every user, while permission bits would not
    // stop root.
    fs::create_directory(save);  // nothing can be written there
    ASSERT_TRUE(Start(Window(true)));
    SaveNoticeBanner* banner = Banner();
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->visible());
    EXPECT_EQ(banner->text(), kSaveNotKeptNotice);
    EXPECT_FALSE(CurrentSaveStatus().keepsProgress);
    EXPECT_EQ(SaveProblem(), "the save file could not be opened for writing");

    // Without a window there is no one to tell: the run stops instead.
    LaunchContext headless = Window(true);
    headless.headless = true;
    rt.reset();
    EXPECT_FALSE(Start(headless));
}

TEST_F(SaveNoticeTest, AWriteRefusedLaterTellsThePlayerOnce) {
    ASSERT_TRUE(Start(Window(true)));
    SaveNoticeBanner* banner = Banner();
    ASSERT_TRUE(banner);
    EXPECT_FALSE(banner->visible()) << "nothing to say about a healthy save";

    auto other = engine::KeyValueStore::Open(save);
    ASSERT_TRUE(other) << other.error;
    // SQLite lets one connection write at a time, so this open transaction is what makes the
    // game's next write fail.
    ASSERT_TRUE(other.store->BeginTransaction());
    ASSERT_TRUE(other.store->SetInt("Lock", 1));
    prefs::SetInt("Coins", 5);  // refused: the other connection holds the write lock
    other.store->Rollback();
    // The lock is already released here, so the problem is remembered from the refused write and
    // not worked out afresh.
    EXPECT_NE(SaveProblem(), "");
    rt->StepFrames(1);
    EXPECT_TRUE(banner->visible());
    EXPECT_EQ(banner->text(), kSaveNotKeptNotice);

    // A tap hides it; the same trouble again does not bring it back.
    banner->Hide();
    rt->StepFrames(2);
    EXPECT_FALSE(banner->visible());
}

TEST_F(SaveNoticeTest, ANamedFileThatIsNotOurSaveStopsTheGameUntouched) {
    const std::string text = "my notes, not a save\n";
    {
        std::ofstream out(save, std::ios::binary);
        out << text;
    }
    // With playerSave false the same call refuses a file it cannot read, where the first test's
    // player save is set aside and replaced.
    EXPECT_FALSE(Start(Window(false)));
    EXPECT_EQ(ReadBytes(save), text);
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir))
        ++files;
    EXPECT_EQ(files, 1) << "not renamed, nothing beside it";
    bool said = false;
    for (const engine::LogLine& l : log.Lines())
        said |= l.level == engine::LogLevel::Error &&
                l.text == "[Save] save file " + save +
                              " is not a usable save of this game (file is not a database); it "
                              "was left as it is";
    EXPECT_TRUE(said);
}

}  // namespace
}  // namespace game
