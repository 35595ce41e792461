/*
 * Plays scripts against real sessions on the temporary store of RunnerTest and checks the answers,
 * the exit status and the state of the game. Most tests feed text through Run or RunLine and parse
 * the JSON answers; others call Drag, Step or Resolve directly to compare gestures and
 * coordinates. Boot comes before anything that needs a scene, and the game then has to reach its
 * arranging phase before cards can be moved. Time passes in steps of a sixtieth of a second, so
 * expected times and frame counts are exact. Snapshots and their stateHash show whether a command
 * changed the game.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/save/key_value_store.h"
#include "runner_fixture.h"

namespace game::runner {
namespace {

using testing::RunnerTest;

// Splits the output into one JSON value per line. Json::parse throws on text that is not JSON, so
// an answer that is malformed or spread over two lines fails the test that asked for it.
std::vector<Json> Lines(const std::string& out) {
    std::vector<Json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(Json::parse(line));
    return lines;
}

// Ends with a newline so that a test can append its own commands. The last wait is round(0.7 * 60)
// = 42 frames.
constexpr const char* kIntoArrange =
    "{\"do\":\"boot\"}\n{\"do\":\"wait_until\",\"phase\":\"CardsArrange\"}\n"
    "{\"do\":\"wait\",\"seconds\":0.7}\n";

class SessionTest : public RunnerTest {
  protected:
    // Boots and waits until the first arranging phase has settled.
    void IntoArrange(Session& s) {
        // The wait takes 19 steps, and 19 / 60 is 0.317 when rounded to three places; a change in
        // the length of the opening shows up here first. A failed ASSERT leaves only this helper,
        // so the calling test still runs on.
        ASSERT_EQ(Run(s, kIntoArrange),
                  "{\"ok\":true}\n{\"ok\":true,\"seconds\":0.317}\n{\"ok\":true}\n");
    }
};

TEST_F(SessionTest, AnswersEachCommandOnItsOwnLineAndGoesOnAfterBadOnes) {
    Session s(Config());
    int status = 0;
    const std::string out = Run(s,
                                "{\"do\":\"frames\",\"n\":2}\n"
                                "\n"
                                "# a note for the reader\n"
                                "{\"do\":\"jump\"}\n"
                                "{\"do\":\"frames\",\"n\":\"two\"}\n"
                                "{\"do\":\"wait\",\"seconds\":0.05}\n"
                                "{\"do\":\"quit\"}\n"
                                "{\"do\":\"frames\",\"n\":1}\n",
                                &status);
    EXPECT_EQ(out,
              "{\"ok\":true}\n"
              "{\"error\":\"line 4: unknown command \\\"jump\\\"\"}\n"
              "{\"error\":\"line 5: \\\"frames\\\": \\\"n\\\" must be an integer\"}\n"
              "{\"ok\":true}\n"
              "{\"ok\":true}\n");
    // One failed line is enough for a status of 1, even though the commands after it succeeded.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(s.runtime().time.frameCount(), 5u);  // 2 + round(0.05 * 60); nothing after quit
}

TEST_F(SessionTest, AMissingTargetAnswersAnErrorWithoutTouchingTheGame) {
    Session s(Config());
    IntoArrange(s);
    const Json before = s.Snapshot();
    // Limits are read from the snapshot so that the test survives a change of the grid or the
    // shop. The first index past the end is cells, the last valid one cells - 1. The enemy case
    // expects the same last index, so it relies on both grids having the same number of cells.
    const int cells = before["gridShape"]["player"]["columns"].get<int>() *
                      before["gridShape"]["player"]["rows"].get<int>();
    const std::string last = std::to_string(cells - 1);
    const std::string slots = std::to_string(before["shop"].size() - 1);
    struct Case {
        std::string line;
        std::string error;
    };
    const Case cases[] = {
        {R"({"do":"tap","target":"cell:player:)" + std::to_string(cells) + "\"}",
         "line 1: target \"cell:player:" + std::to_string(cells) +
             "\": the player grid has cells 0-" + last},
        {R"({"do":"drag","from":"option:0","to":"cell:enemy:400"})",
         "line 1: target \"cell:enemy:400\": the enemy grid has cells 0-" + last},
        {R"({"do":"drag","from":"option:70","to":"cell:player:0"})",
         "line 1: target \"option:70\": the shop has slots 0-" + slots},
        {R"({"do":"tap","target":"ui:No Such Button"})",
         "line 1: target \"ui:No Such Button\": no object has that name"},
        {R"({"do":"tap","target":"ui:Win Panel Button"})",
         "line 1: target \"ui:Win Panel Button\": the object is hidden"},
    };
    for (const Case& c : cases) {
        std::optional<Session::Answer> a = s.RunLine(c.line, 1);
        ASSERT_TRUE(a);
        EXPECT_TRUE(a->failed);
        EXPECT_EQ(a->body.value("error", ""), c.error);
        const Json after = s.Snapshot();
        EXPECT_EQ(after["frame"], before["frame"]) << c.line;
        EXPECT_EQ(after["stateHash"], before["stateHash"]) << c.line;
    }
    // Before the game runs there is nothing to press.
    Session idle(Config());
    // This session was never booted, so there are no slots to count and the message differs from
    // the one for an index out of range. The line number in the error is the one passed to
    // RunLine.
    std::optional<Session::Answer> a = idle.RunLine(R"({"do":"tap","target":"option:0"})", 3);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->body.value("error", ""),
              "line 3: target \"option:0\": there are no shop option slots in this scene");
}

// Save commands work before the first boot, which is how a script prepares the save that the game
// will then start from.
TEST_F(SessionTest, SaveCommandsUseTheStoreTheGamePlaysOn) {
    Session s(Config());
    const std::string out = Run(s,
                                "{\"do\":\"save_set\",\"key\":\"currentLevelSelected\",\"int\":2}\n"
                                "{\"do\":\"save_set\",\"key\":\"Ratio\",\"float\":0.25}\n"
                                "{\"do\":\"save_set\",\"key\":\"Name\",\"string\":\"north\"}\n"
                                "{\"do\":\"save_get\",\"key\":\"Ratio\"}\n"
                                "{\"do\":\"save_get\",\"key\":\"Name\"}\n"
                                "{\"do\":\"save_delete\",\"key\":\"Name\"}\n"
                                "{\"do\":\"save_get\",\"key\":\"Name\"}\n"
                                "{\"do\":\"boot\"}\n"
                                "{\"do\":\"wait_until\",\"phase\":\"CardsArrange\"}\n"
                                "{\"do\":\"expect\",\"path\":\"level\",\"equals\":2}\n"
                                "{\"do\":\"save_get\",\"key\":\"NewPlayer\"}\n"
                                "{\"do\":\"save_set\",\"key\":\"Kept\",\"int\":-7}\n"
                                "{\"do\":\"boot\"}\n"
                                "{\"do\":\"save_get\",\"key\":\"Kept\"}\n");
    // Every line of the script is a command, so answer i belongs to line i + 1: lines[9], for
    // example, is the expect on "level".
    const std::vector<Json> lines = Lines(out);
    ASSERT_EQ(lines.size(), 14u) << out;
    EXPECT_EQ(lines[3], Json::parse(R"({"key":"Ratio","value":0.25})"));
    EXPECT_EQ(lines[4], Json::parse(R"({"key":"Name","value":"north"})"));
    EXPECT_EQ(lines[6], Json::parse(R"({"key":"Name","value":null})"));
    EXPECT_EQ(lines[9], Json::parse(R"({"ok":true})"))
        << "the game played the level set before boot";
    EXPECT_EQ(lines[10], Json::parse(R"({"key":"NewPlayer","value":1})")) << "the game wrote it";
    // Booting again is starting over on the same save.
    EXPECT_EQ(lines[13], Json::parse(R"({"key":"Kept","value":-7})"));
    // The second boot started a new runtime, whose count is back at the single frame that a boot
    // takes, while the store kept its values.
    EXPECT_EQ(s.runtime().time.frameCount(), 1u);
}

// The first script fills the store and passes every check; the second runs on the same session and
// reads the same values with wrong expectations.
TEST_F(SessionTest, SaveGetWithEqualsChecksTheStoredValue) {
    Session s(Config());
    int status = 0;
    const std::string out = Run(s,
                                "{\"do\":\"save_set\",\"key\":\"Level\",\"int\":3}\n"
                                "{\"do\":\"save_set\",\"key\":\"Ratio\",\"float\":0.25}\n"
                                "{\"do\":\"save_set\",\"key\":\"Name\",\"string\":\"north\"}\n"
                                "{\"do\":\"save_get\",\"key\":\"Level\",\"equals\":3}\n"
                                "{\"do\":\"save_get\",\"key\":\"Ratio\",\"equals\":0.25}\n"
                                "{\"do\":\"save_get\",\"key\":\"Name\",\"equals\":\"north\"}\n"
                                "{\"do\":\"save_get\",\"key\":\"Absent\",\"equals\":null}\n",
                                &status);
    EXPECT_EQ(status, 0) << out;
    std::vector<Json> lines = Lines(out);
    ASSERT_EQ(lines.size(), 7u) << out;
    EXPECT_EQ(lines[3], Json::parse(R"({"key":"Level","value":3,"ok":true})"));
    // A key that is not stored reads as null, so "equals" with null checks for absence.
    EXPECT_EQ(lines[6], Json::parse(R"({"key":"Absent","value":null,"ok":true})"));

    // A different value, a number for a text, and a value for an absent key all fail the run.
    const std::string bad = Run(s,
                                "{\"do\":\"save_get\",\"key\":\"Level\",\"equals\":4}\n"
                                "{\"do\":\"save_get\",\"key\":\"Name\",\"equals\":0}\n"
                                "{\"do\":\"save_get\",\"key\":\"Absent\",\"equals\":0}\n",
                                &status);
    EXPECT_EQ(status, 1) << bad;
    lines = Lines(bad);
    ASSERT_EQ(lines.size(), 3u) << bad;
    // A failed check still reports the stored value and adds the reason. JSON objects compare by
    // content, so the order of the fields does not matter.
    EXPECT_EQ(lines[0], Json::parse(R"({"key":"Level","value":3,"ok":false,"why":"expected 4"})"));
    EXPECT_EQ(lines[1],
              Json::parse(R"({"key":"Name","value":"north","ok":false,"why":"expected 0"})"));
    EXPECT_EQ(lines[2],
              Json::parse(R"({"key":"Absent","value":null,"ok":false,"why":"expected 0"})"));
}

TEST_F(SessionTest, WaitUntilReportsTheTimeItTook) {
    Session s(Config());
    int status = 0;
    const std::vector<Json> lines =
        Lines(Run(s,
                  "{\"do\":\"wait_until\",\"phase\":\"over\","
                  "\"max_seconds\":0.5}\n"
                  "{\"do\":\"boot\"}\n"
                  "{\"do\":\"wait_until\",\"phase\":\"CardsArrange\"}\n"
                  "{\"do\":\"wait_until\",\"phase\":\"CardsArrange\"}\n",
                  &status));
    ASSERT_EQ(lines.size(), 4u);
    // No game has been booted, so the phase cannot come and the wait uses up its limit: 0.5 * 60 =
    // 30 steps.
    EXPECT_EQ(lines[0], Json::parse(R"({"ok":false,"seconds":0.5})"));
    // The new runtime counts one frame for the boot and 19 for the wait. The 30 idle steps before
    // it are gone, and the last wait adds none.
    EXPECT_EQ(s.runtime().time.frameCount(), 20u) << "a fresh runtime after 30 idle steps";
    EXPECT_EQ(status, 1) << "a wait that ran out fails the script";
    EXPECT_EQ(lines[2], Json::parse(R"({"ok":true,"seconds":0.317})"));
    // The phase is checked before the first step, so a condition that already holds costs no time.
    EXPECT_EQ(lines[3], Json::parse(R"({"ok":true,"seconds":0})"));
}

TEST_F(SessionTest, ExpectationsCompareOneValueOfTheSnapshot) {
    Session s(Config());
    IntoArrange(s);
    int status = 0;
    // A path names fields and array indexes separated by dots, and a name may contain spaces. The
    // last line compares the coins with what the earlier expect of the same path saw.
    const std::vector<Json> lines =
        Lines(Run(s,
                  "{\"do\":\"expect\",\"path\":\"phase\",\"equals\":\"CardsArrange\"}\n"
                  "{\"do\":\"expect\",\"path\":\"grids.player\",\"length\":12}\n"
                  "{\"do\":\"expect\",\"path\":\"coins\",\"min\":1,\"max\":1000}\n"
                  "{\"do\":\"expect\",\"path\":\"grids.player.0.card\",\"equals\":null}\n"
                  "{\"do\":\"expect\",\"path\":\"buttons.Win Panel Button.visible\","
                  "\"equals\":false}\n"
                  "{\"do\":\"expect\",\"path\":\"coins\",\"change\":0}\n",
                  &status));
    ASSERT_EQ(lines.size(), 6u);
    for (const Json& l : lines)
        EXPECT_EQ(l, Json::parse(R"({"ok":true})"));
    EXPECT_EQ(status, 0);

    // The session remembers values from the previous script, so "coins" has something to be
    // compared with and its change of 0 is reported against -5. "frame" has not been asked for
    // before and has no such value.
    const std::vector<Json> failed =
        Lines(Run(s,
                  "{\"do\":\"expect\",\"path\":\"gameOver\",\"equals\":true}\n"
                  "{\"do\":\"expect\",\"path\":\"grids.player.40\",\"equals\":null}\n"
                  "{\"do\":\"expect\",\"path\":\"coins\",\"change\":-5}\n"
                  "{\"do\":\"expect\",\"path\":\"frame\",\"change\":1}\n",
                  &status));
    ASSERT_EQ(failed.size(), 4u);
    EXPECT_EQ(failed[0], Json::parse(R"({"ok":false,"path":"gameOver","actual":false,
                                         "why":"expected true"})"));
    // A path that leads nowhere is an error even when null is expected; otherwise a mistyped path
    // would pass as an empty cell. The grid has 12 cells, so index 40 does not exist.
    EXPECT_EQ(failed[1]["why"], "the snapshot has no such value");
    EXPECT_EQ(failed[2]["why"], "changed by 0, expected -5");
    EXPECT_EQ(failed[3]["why"], "no earlier expect of this path to change from");
    EXPECT_EQ(status, 1);
}

// The script buys a card, starts the fight and takes four snapshots on the way, so the comparison
// covers arranging as well as combat.
TEST_F(SessionTest, TheSameSeedGivesTheSameRunLineForLine) {
    const std::string script = std::string(kIntoArrange) +
                               "{\"do\":\"snapshot\"}\n"
                               "{\"do\":\"drag\",\"from\":\"option:0\",\"to\":\"cell:player:0\"}\n"
                               "{\"do\":\"wait\",\"seconds\":0.7}\n"
                               "{\"do\":\"snapshot\"}\n"
                               "{\"do\":\"tap\",\"target\":\"ui:FightButton\"}\n"
                               "{\"do\":\"wait\",\"seconds\":4}\n"
                               "{\"do\":\"snapshot\"}\n"
                               "{\"do\":\"wait\",\"seconds\":4}\n"
                               "{\"do\":\"snapshot\"}\n";
    // Each run gets a store of its own. The game writes to its save, so a second run on the same
    // store would start from different values and could differ for that reason alone. The store is
    // declared before the session and therefore outlives it.
    auto run = [&](uint64_t seed) {
        std::string error;
        auto store = TempStore::Create(error);
        EXPECT_TRUE(store) << error;
        SessionConfig c = Config(seed);
        c.savePath = store->path();
        Session s(c);
        return Run(s, script);
    };
    const std::string first = run(11);
    EXPECT_EQ(first, run(11));

    // Equal output alone would also come from a game that stands still. The hashes of neighbouring
    // snapshots must differ, which shows that the runs being compared really did something.
    std::vector<std::string> hashes;
    for (const Json& line : Lines(first))
        if (line.contains("stateHash")) hashes.push_back(line["stateHash"]);
    ASSERT_EQ(hashes.size(), 4u);
    for (size_t i = 1; i < hashes.size(); ++i)
        EXPECT_NE(hashes[i], hashes[i - 1]) << "the game moved on, so must the hash";
}

// Parses a target that is expected to be valid. A bad text is recorded as a failure, and a default
// target is returned, so the caller goes on without touching an empty optional.
Target T(const char* text) {
    std::string why;
    std::optional<Target> t = ParseTarget(text, why);
    EXPECT_TRUE(t) << why;
    return t.value_or(Target{});
}

// Gives the screen point of a target as the scene stands now, so the session must already be in a
// scene that has it. Like the parser helper, it reports a failure and returns a harmless default.
glm::vec2 At(Session& s, const char* text) {
    std::string why;
    std::optional<glm::vec2> p = s.Resolve(T(text), why);
    EXPECT_TRUE(p) << why;
    return p.value_or(glm::vec2(0.0f));
}

TEST_F(SessionTest, ScreenTargetsAreReferencePixelsOnTheLetterboxedWindow) {
    Session s(Config());
    std::string why;
    // A target that does not resolve becomes (-1, -1), which matches none of the expected points,
    // so the comparison fails.
    auto at = [&](const char* text) { return s.Resolve(T(text), why).value_or(glm::vec2(-1)); };
    EXPECT_EQ(at("screen:540,960"), glm::vec2(540.0f, 960.0f));
    // Half the reference width and taller: scale 0.5 with bars of 120 pixels above and below.
    s.input()->SetScreenSize(540, 1200);
    // The picture is 1920 * 0.5 = 960 pixels high in a window of 1200, which leaves 240 to share
    // between the two bars. The top left corner therefore starts at y = 120, and the bottom right
    // one ends at 120 + 960 = 1080.
    EXPECT_EQ(at("screen:0,0"), glm::vec2(0.0f, 120.0f));
    EXPECT_EQ(at("screen:1080,1920"), glm::vec2(540.0f, 1080.0f));
}

// What a window delivers for the same gesture: motion events arrive unevenly (two in one
// frame, none in the next) and the release comes in the frame of the last motion.
void WindowDrag(Session& s, const char* fromTarget, const char* toTarget) {
    // Both ends are resolved before the pointer goes down, because the press may already move what
    // the names refer to.
    const glm::vec2 from = At(s, fromTarget), to = At(s, toTarget);
    engine::InputSystem& in = *s.input();
    in.InjectPointerDown(from);
    s.Step();
    // The entries add up to 14, the value of total, so the last move of the loop reaches the end
    // point exactly. Change one and the other has to follow. Frames with 0 still step, with the
    // pointer held where it was.
    const int movesPerFrame[] = {2, 0, 1, 0, 0, 3, 1, 0, 2, 1, 0, 0, 2, 0, 1, 0, 1, 0};
    const int total = 14;
    int done = 0;
    for (int moves : movesPerFrame) {
        for (int i = 0; i < moves; ++i) {
            ++done;
            in.InjectPointerMove(from + (to - from) * (static_cast<float>(done) / total));
        }
        s.Step();
    }
    // The last motion and the release are both sent before a single step, so the game sees them in
    // the same frame.
    in.InjectPointerMove(to);
    in.InjectPointerUp(to);
    s.Step();
}

TEST_F(SessionTest, ADragMatchesTheSameGestureFromTheWindow) {
    // The same game twice: once every drag goes through the runner, once the buy and the merge
    // come as a window would send them.
    auto play = [&](bool window) {
        std::string error;
        auto store = TempStore::Create(error);
        EXPECT_TRUE(store) << error;
        SessionConfig c = Config(5);
        c.savePath = store->path();
        Session s(c);
        IntoArrange(s);
        // Only what the player would notice is compared. The frame count and the hash are left
        // out, since the two forms of the gesture need not take the same number of steps.
        auto board = [&s] {
            Json snap = s.Snapshot();
            return Json{{"coins", snap["coins"]}, {"shop", snap["shop"]}, {"grids", snap["grids"]}};
        };
        std::vector<Json> boards{board()};
        // A shop card onto a free cell.
        if (window)
            WindowDrag(s, "option:0", "cell:player:1");
        else
            EXPECT_TRUE(s.Drag(T("option:0"), T("cell:player:1")));
        // Lets the card settle for 42 steps, or 0.7 seconds, before the board is recorded.
        s.Step(42);
        boards.push_back(board());
        // A second card of the same level, then merged onto the first.
        EXPECT_TRUE(s.Drag(T("option:1"), T("cell:player:2")));
        // The second purchase goes through the runner in both games, so only the first purchase
        // and the merge differ between them.
        s.Step(42);
        if (window)
            WindowDrag(s, "cell:player:2", "cell:player:1");
        else
            EXPECT_TRUE(s.Drag(T("cell:player:2"), T("cell:player:1")));
        // The merge gets 90 steps, 1.5 seconds, to finish before the last board is taken.
        s.Step(90);
        boards.push_back(board());
        return boards;
    };
    const std::vector<Json> byRunner = play(false);
    const std::vector<Json> byWindow = play(true);
    ASSERT_EQ(byRunner.size(), 3u);
    ASSERT_EQ(byWindow.size(), 3u);
    // Boards 1 and 2 are those after the purchase and after the merge.
    EXPECT_EQ(byRunner[1], byWindow[1]);
    EXPECT_EQ(byRunner[2], byWindow[2]);
    // Two gestures that both did nothing would also give equal boards. These checks show that the
    // card arrived, the slot was marked, coins were spent and the merge took place.
    EXPECT_FALSE(byRunner[1]["grids"]["player"][1]["card"].is_null()) << "the card was bought";
    EXPECT_EQ(byRunner[1]["shop"][0]["bought"], true) << "and its slot says so";
    EXPECT_LT(byRunner[1]["coins"].get<double>(), byRunner[0]["coins"].get<double>());
    EXPECT_EQ(byRunner[2]["grids"]["player"][1]["card"]["level"], 2) << "and merged";
    // The cell the second card was dragged from must be empty again, or the merge would have
    // copied the card.
    EXPECT_TRUE(byRunner[2]["grids"]["player"][2]["card"].is_null());
}

// Whatever a line holds, it gets exactly one answer and the run goes on to the next.
TEST_F(SessionTest, EveryHostileLineGetsOneAnswerAndTheRunGoesOn) {
    Session s(Config());
    IntoArrange(s);
    // Covers the parser's limits, paths that are very long or have an index too large for an
    // integer, keys with unusual characters, bytes that are not UTF-8 and points far outside the
    // screen. None of the entries contains a newline, which the count of answers below depends on.
    const std::vector<std::string> hostile = {
        R"({"do":"frames","n":1e999})",
        R"({"do":"save_set","key":"k","float":-1e400})",
        std::string(200000, '['),
        R"({"do":"expect","path":"coins","equals":)" + std::string(5000, '[') + "}",
        std::string(3 * kMaxLineBytes, '{'),
        R"({"do":"expect","path":"coins","equals":{"a":[1,{"b":null}]}})",
        R"({"do":"expect","path":")" + std::string(100000, '.') + R"(","equals":1})",
        R"({"do":"expect","path":"grids.player.99999999999999999999","equals":1})",
        R"({"do":"save_get","key":"\u0000\ud83d\ude00"})",
        "\xff\xfe{",
        R"({"do":"tap","target":"world:1e38,-1e38"})",
        R"({"do":"drag","from":"screen:3e38,0","to":"screen:-3e38,0"})",
    };
    std::string script;
    for (const std::string& line : hostile)
        script += line + "\n";
    // A plain command at the end shows that the session still works after everything before it.
    script += "{\"do\":\"frames\",\"n\":1}\n";
    int status = 0;
    const std::vector<Json> lines = Lines(Run(s, script, &status));
    // The line of three times the limit must also give a single answer; if its remainder were read
    // as further lines, the count would be too high.
    ASSERT_EQ(lines.size(), hostile.size() + 1);
    for (size_t i = 0; i < hostile.size(); ++i) {
        const Json& a = lines[i];
        // A refusal has two forms: an "error", or a check answered with "ok" false. The default of
        // true keeps an answer without "ok" from counting as failed. Reading an odd key is no
        // failure at all, which is why an answer with a "value" is accepted as well.
        const bool failed = a.contains("error") || a.value("ok", true) == false;
        EXPECT_TRUE(failed || a.contains("value")) << i << ": " << Dump(a);
        if (a.contains("error")) {
            const std::string prefix = "line " + std::to_string(i + 1) + ": ";
            // rfind with position 0 tests only the start of the text, so the message has to begin
            // with its own line number.
            EXPECT_EQ(a["error"].get<std::string>().rfind(prefix, 0), 0u) << Dump(a);
        }
    }
    EXPECT_EQ(lines.back(), Json::parse(R"({"ok":true})"));
    EXPECT_EQ(status, 1);
}

// A point whose screen position is not finite, or lies absurdly far off, is refused before the
// pointer moves: a drag there would leave a card where physics cannot step it.
TEST_F(SessionTest, TargetsFarOffOrNotFiniteAreRefused) {
    Session s(Config());
    IntoArrange(s);
    const Json before = s.Snapshot();
    struct Case {
        std::string line;
        std::string error;
    };
    // The first point overflows to a value that is not finite once it is turned into screen
    // pixels; the second stays finite and is caught by its distance. The screen point 3e38 still
    // fits a float, so it too falls under the distance rule. The last case has its bad point at
    // the start of the drag, so both ends are covered.
    const Case cases[] = {
        {R"({"do":"drag","from":"option:0","to":"world:1e38,-1e38"})",
         "line 1: target \"world:1e38,-1e38\": is not a finite point on screen"},
        {R"({"do":"drag","from":"option:0","to":"world:1e30,0"})",
         "line 1: target \"world:1e30,0\": lies more than 1000000 pixels off the screen"},
        {R"({"do":"tap","target":"screen:3e38,1"})",
         "line 1: target \"screen:3e38,1\": lies more than 1000000 pixels off the screen"},
        {R"({"do":"drag","from":"screen:-1e7,0","to":"option:0"})",
         "line 1: target \"screen:-1e7,0\": lies more than 1000000 pixels off the screen"},
    };
    for (const Case& c : cases) {
        std::optional<Session::Answer> a = s.RunLine(c.line, 1);
        ASSERT_TRUE(a);
        EXPECT_TRUE(a->failed);
        EXPECT_EQ(a->body.value("error", ""), c.error);
    }
    const Json after = s.Snapshot();
    // No frame has passed and the hash is the same, so the refusal came before any press, even
    // where the start of the drag was valid.
    EXPECT_EQ(after["frame"], before["frame"]);
    EXPECT_EQ(after["stateHash"], before["stateHash"]);
    // Off the screen but within reach is still a place to drag to.
    std::optional<Session::Answer> a =
        s.RunLine(R"({"do":"drag","from":"option:0","to":"screen:-500,2400"})", 2);
    // The point (-500, 2400) lies outside the reference picture of 1080 by 1920 but well within
    // the limit of 1000000 pixels.
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->failed) << Dump(a->body);
}

// A store that refuses a write or a delete (here: another connection holds the write lock)
// answers an error; the value stays what it was.
TEST_F(SessionTest, SaveCommandsTheStoreRefusesAnswerAnError) {
    Session s(Config());
    ASSERT_TRUE(s.RunLine(R"({"do":"save_set","key":"Kept","int":4})", 1).value().body["ok"]);
    auto other = engine::KeyValueStore::Open(temp->path());
    ASSERT_TRUE(other) << other.error;
    // The write inside an open transaction keeps the store locked for the session's own connection
    // until the rollback.
    ASSERT_TRUE(other.store->BeginTransaction());
    ASSERT_TRUE(other.store->SetInt("Lock", 1));
    std::optional<Session::Answer> del = s.RunLine(R"({"do":"save_delete","key":"Kept"})", 2);
    ASSERT_TRUE(del);
    EXPECT_TRUE(del->failed);
    EXPECT_EQ(del->body.value("error", ""), "line 2: the save store refused to delete \"Kept\"");
    std::optional<Session::Answer> set = s.RunLine(R"({"do":"save_set","key":"Kept","int":5})", 3);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->body.value("error", ""), "line 3: the save store refused \"Kept\"");
    ASSERT_TRUE(other.store->Rollback());
    // Read through the session's store after the lock is gone: neither the refused delete nor the
    // refused write left a trace.
    EXPECT_EQ(s.store()->GetInt("Kept"), 4);
    // The same delete now succeeds, so the refusal came from the lock and did not leave the
    // session unable to write.
    del = s.RunLine(R"({"do":"save_delete","key":"Kept"})", 4);
    ASSERT_TRUE(del);
    EXPECT_FALSE(del->failed) << Dump(del->body);
    EXPECT_FALSE(s.store()->HasKey("Kept"));
}

TEST_F(SessionTest, ABootThatCannotReadItsDataSaysWhy) {
    SessionConfig c = Config();
    c.dataDir = temp->directory();  // holds no game data
    Session s(c);
    int status = 0;
    const std::vector<Json> lines = Lines(Run(s, "{\"do\":\"boot\"}\n", &status));
    ASSERT_EQ(lines.size(), 1u);
    const std::string error = lines[0].value("error", "");
    // The message must begin with the line and the command and, further on, name the file that
    // could not be read, so that a wrong data directory can be recognised from the answer alone.
    EXPECT_EQ(error.rfind("line 1: boot: ", 0), 0u) << error;
    EXPECT_NE(error.find("game/boot.json"), std::string::npos) << error;
    EXPECT_EQ(status, 1);
}

}  // namespace
}  // namespace game::runner
