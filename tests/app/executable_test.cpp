// Runs the built fortmerge binary: exit codes and messages as a user or a script sees them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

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
    const std::string cmd =
        "env " + env + " " + FORTMERGE_EXE " " + args + " >/dev/null 2>" + errFile;
    const int status = std::system(cmd.c_str());
    RunResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::filesystem::remove(errFile);
    return r;
}

TEST(ExecutableTest, BadFlagsExitTwoWithOneErrorLineThenUsage) {
    for (const char* args : {"--window 0x5", "--speed 0", "--frames 3", "--nope"}) {
        RunResult r = RunFortmerge(args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_EQ(r.err.rfind("fortmerge: ", 0), 0u) << r.err;
        const size_t firstLineEnd = r.err.find('\n');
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
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    std::filesystem::remove(png);
}

TEST(ExecutableTest, HeadlessRunsWithoutAnySdlDriver) {
    RunResult r =
        RunFortmerge("--headless --frames 30 --seed 3 --save :memory:", "SDL_VIDEODRIVER=none");
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(ExecutableTest, MissingDataDirIsAUsageError) {
    RunResult r = RunFortmerge("--headless --data /nonexistent/fortmerge-data");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("/nonexistent/fortmerge-data"), std::string::npos) << r.err;
}

}  // namespace
