// Command-line options of the fortmerge executable. Each flag is one row of a table in
// options.cpp (name, value hint, help, parse function), so adding a flag is one row plus a
// field here; cross-flag rules live in one validation step after parsing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    int windowWidth = 540;
    int windowHeight = 960;
    bool fullscreen = false;
    bool mute = false;
    bool debugKeys = false;
    bool guided = false;   // --guided: test runs play the new player's guided first level
    std::string savePath;  // empty: the default save location
    std::string dataDir;   // empty: the data directory the executable was built with
    std::optional<uint64_t> seed;
    // The combat speed a run starts with (logic steps per real-time step, never a larger step);
    // absent: the one the player chose last.
    std::optional<double> speed;
    std::string screenshotPath;
    std::optional<int> frames;  // steps to run before the screenshot / headless exit
    bool headless = false;
    std::string script;  // --script FILE ("-": standard input), with --headless
    std::string bot;     // --bot NAME, with --headless
    // --level N: the 0-based level index (waves/level_001.json and Level_001_MapArray.json are
    // level 0) the match opens on, with --bot, --script or --screenshot.
    std::optional<int> level;
    // --check-data [DIR]: check a data directory (the game's own when no DIR) and exit.
    bool checkData = false;
    std::string checkDataDir;
    int matches = 1;
    int jobs = 1;
    int campaign = -1;   // --campaign N: levels 0..N on one save; -1 when not asked
    std::string replay;  // --replay FILE: watch (or, with --headless, check) a recorded match
    std::string record;  // --record FILE: with --headless, write the replays of the run's matches
    bool help = false;
    bool version = false;
};

struct ParseResult {
    std::optional<Options> options;  // absent on error
    std::string error;               // one line, no trailing newline
    explicit operator bool() const { return options.has_value(); }
};

ParseResult ParseOptions(int argc, const char* const* argv);
ParseResult ParseOptions(const std::vector<std::string>& args);  // args without the program name
std::string Usage();

}  // namespace app
