// Runs the built fortmerge binary: exit codes and messages as a user or a script sees them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Only the error stream is kept; RunFortmerge throws standard output away.
struct RunResult {
    int exitCode = -1;
    std::string err;
};

std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("fortmerge-exe-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

// env is prepended to the command line (VAR=value ...).
RunResult RunFortmerge(const std::string& args,
                       const std::string& env = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy") {
    const std::string errFile = TempPath("stderr.txt");
    // The env text becomes arguments of the env command, so it may hold options such as -u NAME as
    // well as assignments. Passing one replaces the default, drivers included.
    const std::string cmd =
        "env " + env + " " + FORTMERGE_EXE " " + args + " >/dev/null 2>" + errFile;
    const int status = std::system(cmd.c_str());
    RunResult r;
    // -1 stands for a command that did not exit normally, so it matches none of the expected
    // codes.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::filesystem::remove(errFile);
    return r;
}

TEST(ExecutableTest, BadFlagsExitTwoWithOneErrorLineThenUsage) {
    // One bad flag or combination per run: values out of range, flags that do not go with the
    // chosen mode, and an unknown flag.
    for (const char* args : {"--window 0x5", "--speed 0", "--speed 9", "--headless --speed 2",
                             "--frames 3", "--nope"}) {
        RunResult r = RunFortmerge(args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_EQ(r.err.rfind("fortmerge: ", 0), 0u) << r.err;
        const size_t firstLineEnd = r.err.find('\n');
        // The offset below needs a real position: npos plus one wraps to 0 and would compare the
        // first line instead of the second.
        ASSERT_NE(firstLineEnd, std::string::npos);
        EXPECT_EQ(r.err.compare(firstLineEnd + 1, 6, "usage:"), 0) << r.err;
    }
}

TEST(ExecutableTest, NoDisplaySaysSoAndSuggestsTheOtherModes) {
    // An invisible SDL driver, and no display server at all.
    for (const char* env : {"SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy",
                            "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"}) {
        RunResult r = RunFortmerge("", env);
        EXPECT_EQ(r.exitCode, 1) << env;
        EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--screenshot"), std::string::npos) << r.err;
        // The first newline is also the last character, so the message is a single finished line.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
}

TEST(ExecutableTest, ScreenshotWritesAPngAndExitsZero) {
    const std::string png = TempPath("shot.png");
    RunResult r =
        RunFortmerge("--screenshot " + png + " --frames 5 --window 270x480 --save :memory:");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(png, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    // A PNG file starts with the byte 0x89 and then the letters PNG, hence the offset of 1. The
    // zeroed buffer makes a missing or short file fail here instead of comparing stray memory.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    std::filesystem::remove(png);
}

TEST(ExecutableTest, HeadlessRunsWithoutAnySdlDriver) {
    // No SDL video driver is called none, so a headless run that tried to start SDL video would
    // fail here.
    RunResult r =
        RunFortmerge("--headless --frames 30 --seed 3 --save :memory:", "SDL_VIDEODRIVER=none");
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

// A scratch directory for one test, removed with everything in it.
class ScratchDir {
  public:
    explicit ScratchDir(const std::string& name) : path_(TempPath(name)) {
        // A directory left by an earlier run with the same process id would bring stale files into
        // the listings of Names.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }
    // Gives a plain string. As / binds tighter than +, an expression such as "--save " + dir / "a"
    // + " --frames 3" joins the path first and then the rest.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// Reads the bytes unchanged; a file that cannot be opened gives an empty string, which fails a
// comparison with known text.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // The iterator's order is unspecified, and the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

// For callers that add variables of their own: an env argument replaces the default of
// RunFortmerge, so the drivers must be given again.
constexpr const char* kDrivers = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy";

// The player's save is for the game played in a window: no run of frames, script or bot opens
// it, so none can move it aside or write to it, whatever state it is in.
TEST(ExecutableTest, ToolRunsNeverTouchThePlayersSave) {
    ScratchDir home("player-home");
    const std::string saveDir = home / "data/fortmerge";
    std::filesystem::create_directories(saveDir);
    // Text that is no database: a run that repaired, replaced or moved it aside would change the
    // bytes or the listing checked below.
    const std::string damaged = "not a database: a save a tool run must leave alone\n";
    WriteFile(saveDir + "/save.db", damaged);
    const std::string script = home / "script.jsonl";
    WriteFile(script, "{\"do\":\"boot\"}\n{\"do\":\"frames\",\"n\":5}\n");
    const std::string env =
        std::string(kDrivers) + " XDG_DATA_HOME=" + home / "data" + " HOME=" + home.path();
    const std::string replay = home / "match.fmr";
    // The order matters: the --record run writes the replay that the two runs after it play.
    for (const std::string& args :
         {std::string("--headless --frames 30"),
          "--screenshot " + home / "shot.png" + " --frames 3 --window 270x480",
          "--headless --script " + script,
          "--screenshot " + home / "shot2.png" + " --script " + script + " --window 270x480",
          "--headless --bot greedy --matches 1 --level 0 --record " + replay,
          "--headless --replay " + replay,
          "--replay " + replay + " --screenshot " + home / "shot3.png" +
              " --frames 3 --window 270x480"}) {
        RunResult r = RunFortmerge(args, env);
        EXPECT_EQ(r.exitCode, 0) << args << "\n" << r.err;
        EXPECT_EQ(ReadFile(saveDir + "/save.db"), damaged) << args;
        // The listing catches what the bytes cannot: a side file or a renamed copy next to the
        // save.
        EXPECT_EQ(Names(saveDir), std::vector<std::string>{"save.db"}) << args;
    }
}

// A recorded match plays again and is checked; a file that is cut, of a newer format or not a
// replay at all is refused with one line saying why.
TEST(ExecutableTest, AReplayIsCheckedHeadlessOrRefusedWithWhy) {
    ScratchDir dir("replays");
    const std::string file = dir / "m.fmr";
    RunResult rec = RunFortmerge("--headless --bot greedy --level 0 --record " + file);
    ASSERT_EQ(rec.exitCode, 0) << rec.err;
    RunResult ok = RunFortmerge("--headless --replay " + file);
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    const std::string bytes = ReadFile(file);
    // Keeps size minus 9 from wrapping and index 8 inside the string.
    ASSERT_GT(bytes.size(), 100u);
    std::string newer = bytes;
    // The reader is expected to take byte 8 as the format number and 9 as newer than it knows; the
    // other bytes stay those of the good recording, so the version is the one reason to refuse it.
    // Should the format itself reach 9, this value must grow.
    newer[8] = 9;
    // Nine bytes are missing from the end while the start is intact, so the message has to be
    // about the length and not about the kind of file.
    WriteFile(dir / "cut.fmr", bytes.substr(0, bytes.size() - 9));
    WriteFile(dir / "newer.fmr", newer);
    WriteFile(dir / "notes.fmr", "shopping: bread, milk\n");
    struct Case {
        std::string file;
        const char* says;
    } cases[] = {
        {dir / "cut.fmr", "cut short"},
        {dir / "newer.fmr", "made by a newer version of the game"},
        {dir / "notes.fmr", "not a replay file"},
        {dir / "missing.fmr", "cannot read it"},
    };
    for (const Case& c : cases)
        for (const char* mode : {"--headless --replay ", "--screenshot x.png --replay "}) {
            RunResult r = RunFortmerge(mode + c.file);
            EXPECT_EQ(r.exitCode, 1) << mode << c.file;
            EXPECT_NE(r.err.find("fortmerge: --replay: " + c.file + ": " + c.says),
                      std::string::npos)
                << r.err;
            // One newline means one line, with no usage text after it.
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
}

// --save naming a file that is not a save of ours: refused with one line, the file as it was.
TEST(ExecutableTest, ANamedFileThatIsNotOurSaveIsRefused) {
    ScratchDir dir("not-a-save");
    const std::string notes = dir / "notes.txt";
    const std::string text = "shopping: bread, milk\n";
    WriteFile(notes, text);
    const std::string script = dir / "script.jsonl";
    WriteFile(script, "{\"do\":\"boot\"}\n");
    for (const std::string& args :
         {"--headless --frames 10 --save " + notes,
          "--headless --script " + script + " --save " + notes,
          "--screenshot " + dir / "shot.png" + " --frames 3 --save " + notes}) {
        RunResult r = RunFortmerge(args);
        EXPECT_EQ(r.exitCode, 1) << args << "\n" << r.err;
        EXPECT_NE(r.err.find("save file " + notes +
                             " is not a usable save of this game (file is not a database); it was "
                             "left as it is"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(ReadFile(notes), text);
        // shot.png is not in the list because the refused run must write no picture, and no side
        // file of a database may appear either.
        EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"notes.txt", "script.jsonl"}))
            << args;
    }
}

// A save that cannot be written fails a headless run: one that cannot be opened for writing
// stops it at once; one that stops taking writes part way (the file size limit stands in for a
// full disk) fails it at the end.
TEST(ExecutableTest, AHeadlessRunWhoseSaveCannotBeWrittenFails) {
    ScratchDir dir("full-disk");
    // The scratch directory itself is named as the save, which already fails at opening.
    RunResult r = RunFortmerge("--headless --frames 30 --save " + dir.path());
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("[Save] cannot open save file " + dir.path() + ": not a regular file"),
              std::string::npos)
        << r.err;

    const std::string save = dir / "save.db";
    const std::string script = dir / "script.jsonl";
    std::string lines = "{\"do\":\"boot\"}\n";
    // 200 values of 400 characters are 80,000 bytes, more than the 65,536 the run may write to a
    // file, while the first ones still fit.
    for (int i = 0; i < 200; ++i)
        lines += "{\"do\":\"save_set\",\"key\":\"k" + std::to_string(i) + "\",\"string\":\"" +
                 std::string(400, 'v') + "\"}\n";
    WriteFile(script, lines);
    const std::string errFile = dir / "stderr.txt";
    // Writes past 64 KiB fail (EFBIG) instead of ending the process.
    const std::string cmd = std::string("env ") + kDrivers +
                            " sh -c \"trap '' XFSZ; ulimit -f 128; exec " +
                            FORTMERGE_EXE " --headless --script " + script + " --save " + save +
                            "\" >/dev/null 2>" + errFile;
    // The trap and the limit are set in the inner shell and survive exec, so they hold for the
    // game, and the status is the game's own.
    const int status = std::system(cmd.c_str());
    const std::string err = ReadFile(errFile);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << err;
    EXPECT_NE(err.find("fortmerge: the save was not kept: save file " + save), std::string::npos)
        << err;
}

TEST(ExecutableTest, AScriptThatCannotBeReadIsOneErrorAndExitOne) {
    ScratchDir dir("bad-script");
    struct Case {
        std::string script;
        std::string error;
    };
    // Each error is the whole expected text, closing newline included, so an extra line fails the
    // test too. Reading /proc/self/mem starts at address 0, which is normally not mapped, so the
    // open succeeds and the first read fails; this is Linux behaviour.
    const Case cases[] = {
        {dir.path(), "fortmerge: --script: cannot read '" + dir.path() + "': it is a directory\n"},
        // Opens, then fails to read.
        {"/proc/self/mem",
         "fortmerge: --script: cannot read '/proc/self/mem': Input/output error\n"},
        {dir / "missing.jsonl", "fortmerge: --script: cannot read '" + dir / "missing.jsonl" +
                                    "': No such file or directory\n"},
    };
    for (const Case& c : cases) {
        for (const std::string& mode :
             {std::string("--headless"), "--screenshot " + dir / "shot.png"}) {
            RunResult r = RunFortmerge(mode + " --script " + c.script);
            EXPECT_EQ(r.exitCode, 1) << mode << " " << c.script;
            EXPECT_EQ(r.err, c.error) << mode;
        }
    }
}

TEST(ExecutableTest, MissingDataDirIsAUsageError) {
    RunResult r = RunFortmerge("--headless --data /nonexistent/fortmerge-data");
    // A data path that does not exist counts as a usage error, code 2, where a save or script that
    // cannot be used gives 1.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("/nonexistent/fortmerge-data"), std::string::npos) << r.err;
}

}  // namespace
