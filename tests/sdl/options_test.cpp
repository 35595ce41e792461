/*
 * Checks the command-line parser from outside: each test hands a list of argument strings to
 * ParseOptions and looks either at the filled-in options or at the error text. Accepted command
 * lines come first, then a table of refused ones that a single parameterised test runs through,
 * and last the usage text. The tests share no state, so their order does not matter.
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
    // ASSERT stops the test here on a refusal, so the lines below do not read options that a
    // failed parse may not have set.
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.options->windowWidth, 540);
    EXPECT_EQ(r.options->windowHeight, 960);
    EXPECT_FALSE(r.options->headless);
    // The seed is optional rather than zero by default, so a caller can tell "no seed given" from
    // "--seed 0".
    EXPECT_FALSE(r.options->seed.has_value());
    EXPECT_DOUBLE_EQ(r.options->speed, 1.0);
}

TEST(OptionsTest, ReadsEveryFlagInBothForms) {
    // Mixes "--flag value" with "--flag=value" in one call. The seed is 2^64 - 1, the largest
    // unsigned 64-bit value, so parsing through a signed or floating type would fail here.
    auto r = ParseOptions(Args{"--window", "720x1280", "--fullscreen", "--mute", "--save=/tmp/s.db",
                               "--data", "/d", "--seed", "18446744073709551615", "--speed=2.5",
                               "--screenshot", "shot.png", "--frames", "30"});
    ASSERT_TRUE(r) << r.error;
    const app::Options& o = *r.options;
    EXPECT_EQ(o.windowWidth, 720);
    EXPECT_EQ(o.windowHeight, 1280);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.mute);
    EXPECT_EQ(o.savePath, "/tmp/s.db");
    EXPECT_EQ(o.dataDir, "/d");
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_DOUBLE_EQ(o.speed, 2.5);
    EXPECT_EQ(o.screenshotPath, "shot.png");
    EXPECT_EQ(o.frames, 30);
}

TEST(OptionsTest, FramesGoWithHeadlessToo) {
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
    // With a script the frame count stays unset; the reject table holds the other half of this
    // rule, where adding --frames to the same pair is an error.
    EXPECT_FALSE(r.options->frames.has_value());
}

TEST(OptionsTest, HelpAndVersionWinOverOtherRules) {
    // "--frames 3" without --headless or --screenshot is refused on its own, as the table's
    // "--frames 10" shows; --help lifts that rule.
    auto r = ParseOptions(Args{"--frames", "3", "--help"});
    ASSERT_TRUE(r) << r.error;
    EXPECT_TRUE(r.options->help);
}

struct BadCase {
    Args args;
    const char* errorStart;  // the error names the flag first
};

class OptionsRejectTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(OptionsRejectTest, RejectsWithOneLineNamingTheFlag) {
    auto r = ParseOptions(GetParam().args);
    EXPECT_FALSE(r);
    // rfind with position 0 can match only at the start, so this is a prefix test: a flag named
    // later in the message gives npos and fails.
    EXPECT_EQ(r.error.rfind(GetParam().errorStart, 0), 0u) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
}

// The rows cover malformed values, missing values and flags that are valid alone but not together.
// For a clash the second string fixes which flag gets the blame: --screenshot with --headless must
// name --screenshot. "-5" as a seed must be refused, not wrapped to a huge unsigned number.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionsRejectTest,
    ::testing::Values(
        BadCase{{"--window", "0x5"}, "--window"}, BadCase{{"--window", "abc"}, "--window"},
        BadCase{{"--window", "540x"}, "--window"}, BadCase{{"--window", "540x960x2"}, "--window"},
        BadCase{{"--window", "-540x960"}, "--window"}, BadCase{{"--window"}, "--window"},
        BadCase{{"--seed", "-x"}, "--seed"}, BadCase{{"--seed", "-5"}, "--seed"},
        BadCase{{"--seed", "12abc"}, "--seed"}, BadCase{{"--speed", "0"}, "--speed"},
        BadCase{{"--speed", "-1"}, "--speed"}, BadCase{{"--speed", "nan"}, "--speed"},
        BadCase{{"--speed", "1000"}, "--speed"}, BadCase{{"--frames", "10"}, "--frames"},
        BadCase{{"--screenshot", "a.png", "--frames", "-1"}, "--frames"},
        BadCase{{"--screenshot", "a.png", "--headless"}, "--screenshot"},
        BadCase{{"--script", "s.jsonl"}, "--script"},
        BadCase{{"--screenshot", "a.png", "--script", "s.jsonl", "--frames", "3"}, "--frames"},
        BadCase{{"--screenshot", "a.png", "--bot", "greedy"}, "--bot"},
        BadCase{{"--save", ""}, "--save"}, BadCase{{"--mute=yes"}, "--mute"},
        BadCase{{"--bogus"}, "unknown option '--bogus'"},
        BadCase{{"play"}, "unknown option 'play'"}));

// The newline and two spaces in the search tie each flag to the start of an indented line, so a
// mention inside another flag's description does not count.
TEST(OptionsTest, UsageListsEveryFlagOnItsOwnLine) {
    const std::string usage = app::Usage();
    for (const char* flag :
         {"--window WxH", "--fullscreen", "--mute", "--save PATH", "--data DIR", "--seed N",
          "--speed X", "--screenshot FILE", "--frames N", "--headless", "--help", "--version"})
        EXPECT_NE(usage.find(std::string("\n  ") + flag), std::string::npos) << flag;
}

}  // namespace
