/*
 * Turns command-line text into an Options value or a one-line error message. The table in Flags
 * holds the name, help text and setter of each flag; ParseOptions looks arguments up in it and
 * Usage prints it, so both follow when an entry is added. A setter checks a single value, and
 * Validate checks how the options fit together once the last argument has been read. Setters and
 * Validate report errors as strings, with an empty string meaning success.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <string_view>

namespace app {
namespace {

using Setter = std::function<std::string(Options&, std::string_view value)>;

// One row of the table. The setter stores the value in the options and returns an empty string, or
// returns the error message to show.
struct Flag {
    const char* name;
    const char* valueHint;  // nullptr: the flag takes no value
    const char* help;
    Setter set;
    // The value may be left out (the next argument is taken only when it is not a flag).
    bool optionalValue = false;
};

// Accepts the text only when the whole of it is a number that fits T, so "12x" and "+5" fail, as
// does "-1" for an unsigned T. On "12x" out has already been set to 12, so callers parse into a
// local variable and store it after the checks.
template <typename T>
bool ParseInteger(std::string_view s, T& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// from_chars also accepts "inf" and "nan"; the last test turns them down.
bool ParseNumber(std::string_view s, double& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// Builds messages such as "--seed: 'abc' is not a non-negative integer", so want has to read on
// from "is not".
std::string Bad(std::string_view flag, std::string_view value, std::string_view want) {
    return std::string(flag) + ": '" + std::string(value) + "' is not " + std::string(want);
}

// Ignores the value, as ParseOptions has already refused one given to a flag without a value hint.
Setter Switch(bool Options::*field) {
    return [field](Options& o, std::string_view) {
        o.*field = true;
        return std::string();
    };
}

// Refusing an empty value lets the rest of the program read an empty string as "not given". The
// setter keeps the flag pointer itself, so it must point to text that lasts, such as a literal.
Setter Text(std::string Options::*field, const char* flag) {
    return [field, flag](Options& o, std::string_view v) {
        if (v.empty()) return std::string(flag) + ": needs a non-empty value";
        o.*field = std::string(v);
        return std::string();
    };
}

// An integer flag within [lo, hi]; `want` names the range in the message.
Setter IntIn(int Options::*field, const char* flag, int lo, int hi, const char* want) {
    // Captures by copy, because the setter stays in the table long after this function has
    // returned.
    return [=](Options& o, std::string_view v) {
        int n = 0;
        if (!ParseInteger(v, n) || n < lo || n > hi) return Bad(flag, v, want);
        o.*field = n;
        return std::string();
    };
}

// The limits from here to kMaxFrames are also written out in the messages, and some in the help
// texts, so a change has to be made in both places.
constexpr int kMinWindow = 64;
constexpr int kMaxWindow = 16384;
// Steps per real-time step in the window; beyond 8 a slow machine cannot keep up anyway.
constexpr double kMinSpeed = 0.25;
constexpr double kMaxSpeed = 8.0;
constexpr int kMaxFrames = 100'000'000;

// Built on the first call and kept for the rest of the run, so pointers to its entries stay valid.
// The order of the entries is the order in the help.
const std::vector<Flag>& Flags() {
    static const std::vector<Flag> flags = {
        {"--window", "WxH", "window size in pixels (default 540x960)",
         [](Options& o, std::string_view v) {
             // Splits at the first x: "540x960" gives 540 and 960. "540x" fails because
             // ParseInteger refuses empty text. The options are changed only after both numbers
             // passed.
             auto x = v.find('x');
             int w = 0, h = 0;
             if (x == std::string_view::npos || !ParseInteger(v.substr(0, x), w) ||
                 !ParseInteger(v.substr(x + 1), h))
                 return Bad("--window", v, "a size like 540x960");
             if (w < kMinWindow || h < kMinWindow || w > kMaxWindow || h > kMaxWindow)
                 return Bad("--window", v, "a size between 64x64 and 16384x16384");
             o.windowWidth = w;
             o.windowHeight = h;
             return std::string();
         }},
        {"--fullscreen", nullptr, "start fullscreen", Switch(&Options::fullscreen)},
        {"--mute", nullptr, "start with sound off", Switch(&Options::mute)},
        {"--debug-keys", nullptr,
         "testing key bindings (in a match C deals a card, V offers one; at home G gives 100 "
         "coins, D 5 diamonds, U unlocks the next level)",
         Switch(&Options::debugKeys)},
        {"--guided", nullptr,
         "with --headless, --script or --screenshot: guide a fresh save's first level as the "
         "window does (test runs play it unguided otherwise)",
         Switch(&Options::guided)},
        {"--save", "PATH", "save file (default: the user data directory)",
         Text(&Options::savePath, "--save")},
        {"--data", "DIR", "game data directory", Text(&Options::dataDir, "--data")},
        {"--seed", "N", "random seed, a non-negative integer",
         [](Options& o, std::string_view v) {
             // Parsed as unsigned 64-bit, so a minus sign or a number too large is refused rather
             // than wrapped around.
             uint64_t s = 0;
             if (!ParseInteger(v, s)) return Bad("--seed", v, "a non-negative integer");
             o.seed = s;
             return std::string();
         }},
        {"--speed", "X",
         "window only: the combat speed to start with, from 0.25 to 8 (more fixed steps per "
         "frame, never bigger ones; the speed button then cycles 1x, 2x, 3x)",
         [](Options& o, std::string_view v) {
             double s = 0;
             if (!ParseNumber(v, s) || s < kMinSpeed || s > kMaxSpeed)
                 return Bad("--speed", v, "a number from 0.25 to 8");
             o.speed = s;
             return std::string();
         }},
        {"--screenshot", "FILE",
         "render offscreen, write a PNG of the last frame, exit: after --frames N steps, or "
         "after the commands of --script FILE (their answers go to stdout as with --headless; "
         "a failing command exits 1 without a PNG)",
         Text(&Options::screenshotPath, "--screenshot")},
        {"--frames", "N", "steps to run before the screenshot (or the headless exit)",
         [](Options& o, std::string_view v) {
             int n = 0;
             if (!ParseInteger(v, n) || n < 0 || n > kMaxFrames)
                 return Bad("--frames", v, "a step count from 0 to 100000000");
             o.frames = n;
             return std::string();
         }},
        {"--headless", nullptr, "no window: run the game steps only", Switch(&Options::headless)},
        {"--script", "FILE",
         "with --headless or --screenshot: run scenario commands (JSON Lines; - for stdin)",
         Text(&Options::script, "--script")},
        {"--bot", "NAME", "with --headless: let a bot play (greedy)", Text(&Options::bot, "--bot")},
        {"--level", "N",
         "with --bot, --script or --screenshot: the level the match opens on, as a 0-based "
         "level index (0 is the first level: Level_001_MapArray.json, waves/level_001.json)",
         [](Options& o, std::string_view v) {
             // Only a rough bound, as the data directory may not be known yet; CheckLevel compares
             // the level with the data later.
             int n = 0;
             if (!ParseInteger(v, n) || n < 0 || n > 100000)
                 return Bad("--level", v, "a level index (0 for the first level)");
             o.level = n;
             return std::string();
         }},
        {"--matches", "K", "with --bot: how many matches",
         IntIn(&Options::matches, "--matches", 1, 1000000, "a count from 1 to 1000000")},
        {"--jobs", "J", "with --bot: matches played in parallel processes",
         IntIn(&Options::jobs, "--jobs", 1, 256, "a count from 1 to 256")},
        {"--campaign", "N",
         "with --bot: play levels 0..N in order on one save, spending coins and diamonds on the "
         "home screen between matches; one line per level",
         IntIn(&Options::campaign, "--campaign", 0, 100000, "a level index")},
        {"--check-data", "[DIR]",
         "check every data file of DIR (default: the game's data, or --data) and list every "
         "problem; exit 1 if there is any",
         [](Options& o, std::string_view v) {
             // Not made with Text, which would refuse the empty value that stands for no directory
             // given. Run then falls back to --data or the default.
             o.checkData = true;
             o.checkDataDir = std::string(v);
             return std::string();
         },
         true},
        {"--replay", "FILE",
         "watch a recorded match (with --screenshot FILE: a picture after --frames N); with "
         "--headless, play it again and print its final stateHash and result, exit 1 when they "
         "are not the recorded ones",
         Text(&Options::replay, "--replay")},
        {"--record", "FILE",
         "with --headless --script or --bot: write a replay of the match to FILE (with --matches "
         "K, FILE-k for match k; a script or campaign that plays more writes FILE, FILE-2, ...)",
         Text(&Options::record, "--record")},
        {"--help", nullptr, "show this help", Switch(&Options::help)},
        {"--version", nullptr, "show the version", Switch(&Options::version)},
    };
    return flags;
}

// Returns the first conflict found, or an empty string. It looks at the finished options, so the
// order of flags on the command line does not matter.
std::string Validate(const Options& o) {
    // Comes first and returns in either case, so the rules below do not apply to a data check.
    if (o.checkData) {
        if (o.headless || !o.screenshotPath.empty() || !o.script.empty() || !o.bot.empty())
            return "--check-data: runs alone (no --headless, --screenshot, --script or --bot)";
        // Naming the same directory twice is accepted, but the two are compared as text: "data"
        // and "data/" count as different.
        if (!o.checkDataDir.empty() && !o.dataDir.empty() && o.checkDataDir != o.dataDir)
            return "--check-data: names another directory than --data";
        return {};
    }
    // Tests whether a level was given, not its value, so --level 0 falls under the rule too.
    if (o.level && o.bot.empty() && o.script.empty() && o.screenshotPath.empty() && !o.headless)
        return "--level: needs --bot, --script, --screenshot or --headless (a game in the window "
               "plays the level its save selects)";
    if (o.guided && o.screenshotPath.empty() && !o.headless)
        return "--guided: needs --headless or --screenshot (the window always guides a fresh "
               "save's first level)";
    if (o.frames && o.screenshotPath.empty() && !o.headless)
        return "--frames: needs --screenshot FILE or --headless";
    if (!o.screenshotPath.empty() && o.headless)
        return "--screenshot: cannot be combined with --headless";
    if (!o.script.empty() && !o.bot.empty()) return "--script: cannot be combined with --bot";
    if (!o.bot.empty() && !o.headless) return "--bot: needs --headless";
    // Negative means that no campaign was asked for, while 0 is a campaign of level 0 alone.
    if (o.campaign >= 0 && o.bot.empty()) return "--campaign: needs --bot NAME";
    if (!o.script.empty() && !o.headless && o.screenshotPath.empty())
        return "--script: needs --headless or --screenshot FILE";
    if (o.speed && (o.headless || !o.screenshotPath.empty()))
        return std::string("--speed: only for the window; ") +
               (o.headless ? "headless" : "screenshot") +
               " runs take fixed steps as fast as they can";
    if (!o.script.empty() && !o.screenshotPath.empty() && o.frames)
        return "--frames: cannot be combined with --script (the script steps the game)";
    if (!o.replay.empty() && (!o.script.empty() || !o.bot.empty() || !o.record.empty()))
        return "--replay: cannot be combined with --script, --bot or --record";
    if (!o.replay.empty() && o.headless && o.frames)
        return "--frames: cannot be combined with --headless --replay (the replay is as long as "
               "its match)";
    // A screenshot of a script is refused here as well, since recording needs --headless.
    if (!o.record.empty() && (!o.headless || (o.script.empty() && o.bot.empty())))
        return "--record: needs --headless with --script FILE or --bot NAME (the window keeps its "
               "own recent matches)";
    return {};
}

}  // namespace

// Stops at the first error and then returns no options. When a flag that takes a value is
// repeated, the last value stays.
ParseResult ParseOptions(const std::vector<std::string>& args) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        // Splits at the first equals sign, so "--save=a=b" means the flag "--save" with the value
        // "a=b". The views point into args, and the setters copy what they keep.
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        const Flag* flag = nullptr;
        for (const Flag& f : Flags())
            if (name == f.name) flag = &f;
        // Plain words end up here too, because arguments that are neither a flag nor a flag's
        // value match no entry.
        if (!flag) return {std::nullopt, "unknown option '" + std::string(arg) + "'"};
        std::string_view value;
        if (flag->valueHint && flag->optionalValue) {
            // The next argument is taken unless it starts with two dashes: "--check-data --data
            // DIR" leaves the value empty and reads --data as a flag of its own.
            if (inlineValue)
                value = *inlineValue;
            else if (i + 1 < args.size() && !std::string_view(args[i + 1]).starts_with("--"))
                value = args[++i];
        } else if (flag->valueHint) {
            // A required value is taken from the next argument whatever it looks like, which is
            // how "--script -" gets its dash.
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // Moves i past the value, so the loop does not read it as an option.
                value = args[++i];
            } else {
                return {std::nullopt,
                        std::string(flag->name) + ": missing value " + flag->valueHint};
            }
        } else if (inlineValue) {
            return {std::nullopt, std::string(flag->name) + ": takes no value"};
        }
        if (std::string err = flag->set(o, value); !err.empty()) return {std::nullopt, err};
    }
    // Returned without Validate, so --help works beside options that conflict. An unknown flag or
    // a bad value has already failed above.
    if (o.help || o.version) return {o, {}};
    if (std::string err = Validate(o); !err.empty()) return {std::nullopt, err};
    return {o, {}};
}

// Starts at 1 to leave out the program's name, and copies the arguments into strings for the
// overload above.
ParseResult ParseOptions(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return ParseOptions(args);
}

// Lays out one entry per flag from the table: name and value hint on the left, the help text
// wrapped on the right.
std::string Usage() {
    constexpr size_t kHelpColumn = 22;
    constexpr size_t kWidth = 100;
    std::string out = "usage: fortmerge [options]\n";
    for (const Flag& f : Flags()) {
        std::string line = std::string("  ") + f.name;
        if (f.valueHint) line += std::string(" ") + f.valueHint;
        // Short flags are padded to the help column: "  --mute" has 8 characters and gets 14
        // spaces. A longer one gets two spaces, and its help starts further right.
        if (line.size() < kHelpColumn)
            line.resize(kHelpColumn, ' ');
        else
            line += "  ";
        // Long help wraps at word boundaries, continued under the help column.
        size_t lineStart = 0;
        std::string_view help = f.help;
        bool first = true;
        while (!help.empty()) {
            const size_t space = help.find(' ');
            const std::string_view word = help.substr(0, space);
            // The width is measured from lineStart because line may already hold several rows.
            // With 95 characters in the row, a word of 4 just fits (95 + 1 + 4 = 100) and one of 5
            // moves to the next row. The first word is placed without this test.
            if (!first && line.size() - lineStart + 1 + word.size() > kWidth) {
                line += "\n";
                // Taken after the line break and before the indent, so the 22 spaces count towards
                // the width of the new row.
                lineStart = line.size();
                line.append(kHelpColumn, ' ');
            } else if (!first) {
                line += ' ';
            }
            line += word;
            first = false;
            // Drops the word and the space after it; when no space is left, the text becomes empty
            // and the loop ends.
            help = space == std::string_view::npos ? std::string_view() : help.substr(space + 1);
        }
        out += line + "\n";
    }
    return out;
}

}  // namespace app
