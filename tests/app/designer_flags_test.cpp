// The designer's flags on the built binary: --check-data lists every problem of a data
// directory with its exit code, and --level (a 0-based level index) opens the match of every
// mode on that level or is refused when the data has no such level.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One finished run of the binary; exitCode is -1 when the command did not exit normally.
struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The process id keeps test processes running side by side apart; within one process the same name
// gives the same path.
std::string TempPath(const std::string& name) {
    return (fs::temp_directory_path() /
            ("fortmerge-designer-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

RunResult RunExe(const std::string& args) {
    const std::string out = TempPath("out.txt"), err = TempPath("err.txt");
    // FORTMERGE_EXE is a string literal joined at compile time. The line goes through the shell,
    // so args are split at spaces and paths in them must hold none.
    const std::string cmd = "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " FORTMERGE_EXE
                            " " +
                            args + " >" + out + " 2>" + err;
    const int status = std::system(cmd.c_str());
    RunResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    fs::remove(out);
    fs::remove(err);
    return r;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // A closing newline adds no empty entry: two lines that each end in one give two entries,
    // which the line counts in the tests rely on.
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

class CheckData : public ::testing::Test {
  protected:
    std::string root = TempPath("data");
    void SetUp() override {
        // A copy left by an earlier run would make fs::copy fail, as it does not overwrite
        // existing files by default.
        fs::remove_all(root);
        fs::copy(FORTMERGE_DATA_DIR, root, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(root); }
    // Replaces one value in a JSON file of the copy, found by JSON pointer, and writes the whole
    // file back. An object member that the pointer names but the file lacks is added, so a
    // mistyped name gives an extra field and no error here.
    void Set(const std::string& file, const std::string& pointer, const json& value) const {
        std::ifstream in(root + "/" + file);
        json j = json::parse(in);
        in.close();
        j[json::json_pointer(pointer)] = value;
        std::ofstream(root + "/" + file) << j;
    }
};

TEST_F(CheckData, TheShippedDataIsOk) {
    const RunResult r = RunExe("--check-data");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    const auto lines = Lines(r.out);
    // Without problems only the summary line is printed; the level count expected in it has to
    // follow the data when levels are added.
    ASSERT_EQ(lines.size(), 1u) << r.out;
    EXPECT_NE(lines[0].find(": ok (30 levels"), std::string::npos) << lines[0];
}

TEST_F(CheckData, ListsEveryProblemNotOnlyTheFirst) {
    // Three files broken in three ways: the game stops at the first, the check lists all.
    Set("game/game_data.json", "/rerollCost", -1);
    Set("waves/level_003.json", "/waves/0/subwaves/0/enemies/0/itemData", "player_archer");
    Set("LevelData/MapArrays/Level_007_MapArray.json", "/mapIndex", 3);
    const RunResult r = RunExe("--check-data " + root);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const auto lines = Lines(r.out);
    // Three problems and the summary line; the checks below also fix the order of the files. The
    // assert stops the test before lines is indexed past its end.
    ASSERT_EQ(lines.size(), 4u) << r.out;
    // rfind with position 0 tests only the start of the line, so the wording after the field's
    // path is left open.
    EXPECT_EQ(lines[0].rfind("game/game_data.json: rerollCost: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("waves/level_003.json: waves[0].subwaves[0].enemies[0].itemData: ", 0),
              0u)
        << lines[1];
    EXPECT_EQ(lines[2].rfind("LevelData/MapArrays/Level_007_MapArray.json: mapIndex: ", 0), 0u)
        << lines[2];
    EXPECT_EQ(lines[3], root + ": 3 problems");
    // The same directory does not start: one line, the first problem.
    const RunResult game = RunExe("--headless --frames 1 --data " + root);
    EXPECT_EQ(game.exitCode, 1);
    EXPECT_NE(game.err.find(lines[0]), std::string::npos) << game.err;
}

TEST_F(CheckData, ADirectoryThatIsNoneIsAUsageError) {
    const RunResult r = RunExe("--check-data /nonexistent/fortmerge-data");
    // Exit code 2 marks a usage error, against 1 for a directory whose data has problems.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("'/nonexistent/fortmerge-data' is not a directory"), std::string::npos)
        << r.err;
    EXPECT_EQ(RunExe("--check-data --headless").exitCode, 2);
}

// The last snapshot a script run answers.
json LastSnapshot(const std::string& out) {
    json last;
    for (const std::string& line : Lines(out)) {
        // Parsing without exceptions turns a line that is not JSON into a discarded value, which
        // is no object and is passed over.
        json j = json::parse(line, nullptr, false);
        if (j.is_object() && j.contains("level")) last = j;
    }
    return last;
}

class LevelFlag : public ::testing::Test {
  protected:
    std::string script = TempPath("script.jsonl");
    void SetUp() override {
        // The snapshot waits for the CardsArrange phase, so it shows a match that has got that far
        // and not the state right after boot.
        std::ofstream(script) << "{\"do\":\"boot\"}\n"
                                 "{\"do\":\"wait_until\",\"phase\":\"CardsArrange\"}\n"
                                 "{\"do\":\"snapshot\"}\n";
    }
    void TearDown() override { fs::remove(script); }
};

TEST_F(LevelFlag, OpensTheMatchOfAScriptOnThatLevel) {
    const RunResult r = RunExe("--headless --script " + script + " --level 2");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const json s = LastSnapshot(r.out);
    EXPECT_EQ(s["level"], 2) << r.out;
    // Level index 2 plays waves/level_003.json, which has two waves.
    bool wave = false;
    // The wave text ties the snapshot to the level's own data, not just to its number. value
    // throws on a non-object, hence the is_object test before it.
    for (const auto& t : s["texts"])
        wave |= t.is_object() && t.value("text", "") == "WAVE 1/2";
    EXPECT_TRUE(wave) << s["texts"].dump();
}

TEST_F(LevelFlag, OpensTheMatchOfAScreenshotOnThatLevel) {
    const std::string png = TempPath("level.png");
    const RunResult r =
        RunExe("--screenshot " + png + " --script " + script + " --level 4 --window 270x480");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(LastSnapshot(r.out)["level"], 4) << r.out;
    EXPECT_TRUE(fs::exists(png));
    fs::remove(png);
}

TEST_F(LevelFlag, ALevelTheGameCannotNumberIsRefused) {
    // The first entry is wrapped in std::string so that the braced list has one element type.
    for (const std::string& mode :
         {std::string("--headless --bot greedy"), "--headless --script " + script,
          "--screenshot " + TempPath("none.png") + " --frames 1",
          "--screenshot " + TempPath("none.png") + " --script " + script}) {
        // One above the highest accepted index, 9999.
        const RunResult r = RunExe(mode + " --level 10000");
        EXPECT_EQ(r.exitCode, 2) << mode;
        EXPECT_NE(r.err.find("--level: 10000 is out of range"), std::string::npos)
            << mode << ": " << r.err;
        EXPECT_NE(r.err.find("--level 0 to 9999"), std::string::npos) << mode << ": " << r.err;
    }
    // A game in the window plays the level its save selects.
    const RunResult window = RunExe("--level 3");
    EXPECT_EQ(window.exitCode, 2);
    EXPECT_NE(window.err.find("--level: needs"), std::string::npos) << window.err;
}

}  // namespace
