/*
 * Checks how command-line words become options: the defaults, the accepted spellings and ranges,
 * which flags may go together, and the wording of refusals. Each parsing test passes a list of
 * arguments to ParseOptions and gets a result that tests true on success, with the values behind
 * `options` and the message in `error`. Accepted lines are compared field by field. Refused ones
 * are compared by message, many of them as rows of one table that a single parameterized test runs
 * through. The last test reads the usage text instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"

namespace {

using app::ParseOptions;
using Args = std::vector<std::string>;

TEST(OptionsTest, DefaultsWithoutFlags) {
    auto r = ParseOptions(Args{});
    // ASSERT rather than EXPECT: a failed parse must end the test here, before the lines below
    // dereference r.options.
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.options->windowWidth, 540);
    EXPECT_EQ(r.options->windowHeight, 960);
    EXPECT_FALSE(r.options->headless);
    // Seed and speed stay empty rather than taking a default number, so a caller can tell "not
    // given" from any given value.
    EXPECT_FALSE(r.options->seed.has_value());
    EXPECT_FALSE(r.options->speed.has_value());
}

TEST(OptionsTest, ReadsEveryFlagInBothForms) {
    // A value may follow as the next word ("--data", "/d") or after an equals sign
    // ("--save=/tmp/s.db"). The seed is 2^64 - 1, the largest unsigned 64-bit number, so a parser
    // going through a signed type or a double would not return it intact.
    auto r = ParseOptions(Args{"--window", "720x1280", "--fullscreen", "--mute", "--save=/tmp/s.db",
                               "--data", "/d", "--seed", "18446744073709551615", "--screenshot",
                               "shot.png", "--frames", "30"});
    ASSERT_TRUE(r) << r.error;
    const app::Options& o = *r.options;
    EXPECT_EQ(o.windowWidth, 720);
    EXPECT_EQ(o.windowHeight, 1280);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.mute);
    EXPECT_EQ(o.savePath, "/tmp/s.db");
    EXPECT_EQ(o.dataDir, "/d");
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.screenshotPath, "shot.png");
    EXPECT_EQ(o.frames, 30);
}

// The window is the only mode whose clock runs in real time, so the only one a speed changes.
TEST(OptionsTest, SpeedIsForTheWindowWithinASaneRange) {
    // 0.25 and 8 are the two ends of the range, so both limits are inclusive.
    for (const char* ok : {"0.25", "2.5", "8"}) {
        auto r = ParseOptions(Args{"--speed", ok});
        ASSERT_TRUE(r) << ok << ": " << r.error;
        EXPECT_DOUBLE_EQ(*r.options->speed, std::stod(ok));
    }
    // 0.2 and 8.5 fall just outside the limits. 1e308 still fits a double and "inf" is a spelling
    // that standard number parsers accept, so both must be caught by the range and not by the
    // number syntax.
    for (const char* bad : {"0.2", "8.5", "100", "1e308", "inf"}) {
        auto r = ParseOptions(Args{"--speed", bad});
        EXPECT_FALSE(r) << bad;
        EXPECT_EQ(r.error, "--speed: '" + std::string(bad) + "' is not a number from 0.25 to 8");
    }
    // A speed of 2 is within the range, so this refusal comes from the mode and not from the
    // value.
    auto headless = ParseOptions(Args{"--headless", "--script", "s.jsonl", "--speed", "2"});
    EXPECT_FALSE(headless);
    EXPECT_EQ(headless.error,
              "--speed: only for the window; headless runs take fixed steps as fast as they can");
    auto shot = ParseOptions(Args{"--screenshot", "a.png", "--frames", "3", "--speed", "2"});
    EXPECT_FALSE(shot);
    // rfind with position 0 can match only at the start, so 0 means "begins with this text" and
    // npos means it does not.
    EXPECT_EQ(shot.error.rfind("--speed: only for the window", 0), 0u) << shot.error;
}

TEST(OptionsTest, FramesGoWithHeadlessToo) {
    // The same --frames flag without a mode is refused, as the FramesWithoutAMode row below shows.
    auto r = ParseOptions(Args{"--headless", "--frames", "600"});
    ASSERT_TRUE(r) << r.error;
    EXPECT_TRUE(r.options->headless);
    EXPECT_EQ(r.options->frames, 600);
}

TEST(OptionsTest, ScreenshotRunsAScriptWithoutHeadless) {
    auto r =
        ParseOptions(Args{"--screenshot", "shot.png", "--script", "state.jsonl", "--seed", "4"});
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.options->screenshotPath, "shot.png");
    EXPECT_EQ(r.options->script, "state.jsonl");
    EXPECT_FALSE(r.options->headless);
    // With a script the frame count stays unset; giving both along with --screenshot is an error
    // in the table below.
    EXPECT_FALSE(r.options->frames.has_value());
}

TEST(OptionsTest, HelpAndVersionWinOverOtherRules) {
    // "--frames 3" by itself is an error, so success here shows that asking for help overrides the
    // rules on combining flags.
    auto r = ParseOptions(Args{"--frames", "3", "--help"});
    ASSERT_TRUE(r) << r.error;
    EXPECT_TRUE(r.options->help);
}

struct BadCase {
    // Becomes the end of the test's name, so it must be unique in the table and use only letters,
    // digits and underscores.
    const char* name;
    Args args;
    const char* errorStart;  // the error names the flag first
};

// Carries no state; it ties BadCase to the parameterized test, and the instantiation below must
// name this same class.
class OptionsRejectTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(OptionsRejectTest, RejectsWithOneLineNamingTheFlag) {
    auto r = ParseOptions(GetParam().args);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error.rfind(GetParam().errorStart, 0), 0u) << r.error;
    // The message must hold no line break, not even a final one.
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
}

// When two flags clash, the expected text fixes which one gets the blame: --screenshot with --bot
// blames --bot, while --screenshot with --headless blames --screenshot. A new row needs only a
// name, the arguments and the start of the message.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionsRejectTest,
    ::testing::Values(
        BadCase{"WindowZeroWidth", {"--window", "0x5"}, "--window"},
        BadCase{"WindowNotASize", {"--window", "abc"}, "--window"},
        BadCase{"WindowNoHeight", {"--window", "540x"}, "--window"},
        BadCase{"WindowThreeNumbers", {"--window", "540x960x2"}, "--window"},
        BadCase{"WindowNegative", {"--window", "-540x960"}, "--window"},
        BadCase{"WindowMissingValue", {"--window"}, "--window"},
        BadCase{"SeedNotANumber", {"--seed", "-x"}, "--seed"},
        BadCase{"SeedNegative", {"--seed", "-5"}, "--seed"},
        BadCase{"SeedTrailingText", {"--seed", "12abc"}, "--seed"},
        BadCase{"SpeedZero", {"--speed", "0"}, "--speed"},
        BadCase{"SpeedNegative", {"--speed", "-1"}, "--speed"},
        BadCase{"SpeedNan", {"--speed", "nan"}, "--speed"},
        BadCase{"SpeedTooHigh", {"--speed", "1000"}, "--speed"},
        BadCase{"FramesWithoutAMode", {"--frames", "10"}, "--frames"},
        // The window always guides a fresh save; only test runs are asked.
        BadCase{"GuidedInTheWindow", {"--guided"}, "--guided"},
        BadCase{
            "ScreenshotNegativeFrames", {"--screenshot", "a.png", "--frames", "-1"}, "--frames"},
        BadCase{"ScreenshotAndHeadless", {"--screenshot", "a.png", "--headless"}, "--screenshot"},
        BadCase{"ScriptWithoutAMode", {"--script", "s.jsonl"}, "--script"},
        BadCase{"ScreenshotScriptAndFrames",
                {"--screenshot", "a.png", "--script", "s.jsonl", "--frames", "3"},
                "--frames"},
        BadCase{"ScreenshotAndBot", {"--screenshot", "a.png", "--bot", "greedy"}, "--bot"},
        BadCase{"CampaignWithoutABot", {"--headless", "--campaign", "3"}, "--campaign"},
        BadCase{"CampaignNegative",
                {"--headless", "--bot", "greedy", "--campaign", "-1"},
                "--campaign"},
        BadCase{"SaveEmpty", {"--save", ""}, "--save"},
        BadCase{"RecordInAWindow", {"--record", "m.fmr"}, "--record"},
        BadCase{"RecordWithoutScriptOrBot", {"--headless", "--record", "m.fmr"}, "--record"},
        BadCase{"ReplayWithAScript",
                {"--headless", "--replay", "m.fmr", "--script", "s.jsonl"},
                "--replay"},
        BadCase{"ReplayWhileRecording",
                {"--headless", "--bot", "greedy", "--replay", "m.fmr", "--record", "n.fmr"},
                "--replay"},
        BadCase{"ReplayHeadlessWithFrames",
                {"--headless", "--replay", "m.fmr", "--frames", "3"},
                "--frames"},
        BadCase{"MuteWithAValue", {"--mute=yes"}, "--mute"},
        BadCase{"UnknownFlag", {"--bogus"}, "unknown option '--bogus'"},
        BadCase{"BareWord", {"play"}, "unknown option 'play'"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST(OptionsTest, UsageListsEveryFlagOnItsOwnLine) {
    const std::string usage = app::Usage();
    // Searching for a line break and two spaces before the flag makes it count only at the start
    // of an indented line, so a mention inside another flag's description does not pass.
    for (const char* flag :
         {"--window WxH", "--fullscreen", "--mute", "--save PATH", "--data DIR", "--seed N",
          "--speed X", "--screenshot FILE", "--frames N", "--headless", "--campaign N",
          "--replay FILE", "--record FILE", "--help", "--version"})
        EXPECT_NE(usage.find(std::string("\n  ") + flag), std::string::npos) << flag;
}

}  // namespace
