/*
 * Checks the text side of the runner: how one line of a script becomes a command, a skip or an
 * error message. Lines go straight to ParseCommand as strings, and the values after "from", "to",
 * "at" or "target" are also tried alone through ParseTarget. ReadScriptLine, which cuts a stream
 * into those lines, is tested together with the parser because the two share the limit
 * kMaxLineBytes. No session or game is started here. Error texts are compared whole, so rewording
 * a message means changing its entry in the tables below.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/runner/script_command.h"

namespace game::runner {
namespace {

// One ParsedLine is reused throughout, and each parse replaces it. The ASSERT before each block
// matters: p.command is an optional, and reading its fields after a failed parse would be
// undefined, so the test stops there and prints the parser's error instead.
TEST(ScriptCommandTest, ReadsEveryCommandWithItsFields) {
    ParsedLine p = ParseCommand(R"({"do":"frames","n":12})");
    ASSERT_TRUE(p.command) << p.error;
    EXPECT_EQ(p.command->kind, CommandKind::Frames);
    EXPECT_EQ(p.command->frames, 12);

    // Seconds become whole frames at 60 per second while parsing, so later code sees a frame count
    // and no fraction.
    p = ParseCommand(R"({"do":"wait","seconds":0.51})");
    ASSERT_TRUE(p.command) << p.error;
    EXPECT_EQ(p.command->frames, 31);  // round(0.51 * 60) = round(30.6)

    // A limit given in the line is kept as it is; the second line leaves it out and must get
    // kDefaultWaitUntilSeconds.
    p = ParseCommand(R"({"do":"wait_until","phase":"over","max_seconds":90})");
    ASSERT_TRUE(p.command) << p.error;
    EXPECT_EQ(p.command->condition, WaitCondition::Over);
    EXPECT_DOUBLE_EQ(p.command->maxSeconds, 90.0);
    p = ParseCommand(R"({"do":"wait_until","phase":"Combat"})");
    ASSERT_TRUE(p.command) << p.error;
    EXPECT_EQ(p.command->condition, WaitCondition::Combat);
    EXPECT_DOUBLE_EQ(p.command->maxSeconds, kDefaultWaitUntilSeconds);

    // Both ends of a drag are parsed targets: "from" lands in the same target field that tap and
    // put use, "to" in its own. The length in seconds is optional and falls back to
    // kDefaultDragSeconds.
    p = ParseCommand(R"({"do":"drag","from":"option:1","to":"cell:enemy:4"})");
    ASSERT_TRUE(p.command) << p.error;
    EXPECT_EQ(p.command->target.kind, Target::Kind::Option);
    EXPECT_EQ(p.command->target.index, 1);
    EXPECT_EQ(p.command->to.kind, Target::Kind::Cell);
    EXPECT_EQ(p.command->to.team, CharacterTeam::Enemy);
    EXPECT_EQ(p.command->to.index, 4);
    EXPECT_DOUBLE_EQ(p.command->seconds, kDefaultDragSeconds);

    // The name of the field picks the stored type, not the look of the number: "float" gives a
    // Float and "int" an integer.
    p = ParseCommand(R"({"do":"save_set","key":"Coins","float":2.5})");
    ASSERT_TRUE(p.command) << p.error;
    EXPECT_EQ(p.command->key, "Coins");
    EXPECT_EQ(p.command->value.type, SaveValue::Type::Float);
    EXPECT_FLOAT_EQ(p.command->value.floatValue, 2.5f);
    // An empty string is a proper value to store, unlike an empty key, which the table of bad
    // lines expects to be refused.
    p = ParseCommand(R"({"do":"save_set","key":"Name","string":""})");
    ASSERT_TRUE(p.command) << p.error;
    EXPECT_EQ(p.command->value.type, SaveValue::Type::String);
    // A number written with a fraction of zero still counts as an integer: 3.0 is taken as 3,
    // while 1.5 for an "int" is an error.
    p = ParseCommand(R"({"do":"save_set","key":"Level","int":3.0})");
    ASSERT_TRUE(p.command) << p.error;
    EXPECT_EQ(p.command->value.intValue, 3);

    // "equals" with null means that the value must be null, which differs from having no "equals"
    // at all. The optional therefore has to be filled and hold a JSON null; treating null as
    // absent would silently drop the check.
    p = ParseCommand(R"({"do":"expect","path":"grids.player.0.card","equals":null})");
    ASSERT_TRUE(p.command) << p.error;
    ASSERT_TRUE(p.command->expect.equals);
    EXPECT_TRUE(p.command->expect.equals->is_null());

    // The same distinction for save_get, where null stands for a key that is not stored. Without
    // "equals" the optional stays empty and the command only reports the value.
    p = ParseCommand(R"({"do":"save_get","key":"Coins","equals":null})");
    ASSERT_TRUE(p.command) << p.error;
    ASSERT_TRUE(p.command->equals);
    EXPECT_TRUE(p.command->equals->is_null());
    p = ParseCommand(R"({"do":"save_get","key":"Coins"})");
    ASSERT_TRUE(p.command) << p.error;
    EXPECT_FALSE(p.command->equals) << "no check unless asked";

    // Real time, the keyboard, the window's focus, a held drag, a game time, picked fields.
    p = ParseCommand(R"({"do":"play","seconds":1.5})");
    ASSERT_TRUE(p.command) << p.error;
    EXPECT_EQ(p.command->kind, CommandKind::Play);
    // The same conversion as for wait: 1.5 * 60 = 90 frames. Play has its own kind, so the two
    // stay distinguishable although both carry a frame count.
    EXPECT_EQ(p.command->frames, 90);
    p = ParseCommand(R"({"do":"key","key":"Escape"})");
    ASSERT_TRUE(p.command) << p.error;
    EXPECT_EQ(p.command->keyName, "Escape");
    p = ParseCommand(R"({"do":"focus","on":false})");
    ASSERT_TRUE(p.command) << p.error;
    EXPECT_FALSE(p.command->focused);
    p = ParseCommand(R"({"do":"drag","from":"cell:player:0","to":"ui:SellZone","release":false})");
    ASSERT_TRUE(p.command) << p.error;
    EXPECT_FALSE(p.command->release);
    // A game time takes the place of the phase here, and the parser records that as a condition of
    // its own, GameTime, with the time beside it.
    p = ParseCommand(R"({"do":"wait_until","time":14.5})");
    ASSERT_TRUE(p.command) << p.error;
    EXPECT_EQ(p.command->condition, WaitCondition::GameTime);
    EXPECT_DOUBLE_EQ(p.command->gameTime, 14.5);
    p = ParseCommand(R"({"do":"boot","guided":true})");
    ASSERT_TRUE(p.command) << p.error;
    EXPECT_EQ(p.command->guided, std::optional<bool>(true));
    // Left out, "guided" is neither true nor false: the field stays empty, so code that uses the
    // command can tell "not asked" from an explicit false.
    EXPECT_EQ(ParseCommand(R"({"do":"boot"})").command->guided, std::nullopt);
    p = ParseCommand(R"({"do":"put","at":"cell:enemy:3","building":"brute_enemy","level":4})");
    ASSERT_TRUE(p.command) << p.error;
    EXPECT_EQ(p.command->kind, CommandKind::Put);
    EXPECT_EQ(p.command->building, "brute_enemy");
    EXPECT_EQ(p.command->level, 4);
    EXPECT_EQ(p.command->target.index, 3);
    p = ParseCommand(R"({"do":"snapshot","fields":["time","stateHash"]})");
    ASSERT_TRUE(p.command) << p.error;
    EXPECT_EQ(p.command->fields, (std::vector<std::string>{"time", "stateHash"}));

    // Forms that only need to be accepted: commands with no further fields, spaces around the
    // object, and an object name that contains a space.
    for (const char* line :
         {R"({"do":"snapshot"})", R"({"do":"boot"})", R"({"do":"quit"})",
          R"(  {"do":"save_get","key":"k"} )", R"({"do":"save_delete","key":"k"})",
          R"({"do":"tap","target":"ui:Fight Button"})"})
        EXPECT_TRUE(ParseCommand(line).command) << line << ": " << ParseCommand(line).error;
}

// A skipped line is the third outcome beside a command and an error: skip is set and the other two
// stay empty. The case with a tab and a carriage return covers an empty line from a file with CRLF
// line ends.
TEST(ScriptCommandTest, BlankAndCommentLinesAreNotCommands) {
    for (const char* line : {"", "   ", "\t\r", "# a note", "   # indented note"}) {
        ParsedLine p = ParseCommand(line);
        EXPECT_TRUE(p.skip) << '"' << line << '"';
        EXPECT_FALSE(p.command);
        EXPECT_TRUE(p.error.empty());
    }
}

TEST(ScriptCommandTest, BadLinesSayWhatIsWrong) {
    struct Case {
        const char* line;
        const char* error;
    };
    // Messages go from the general to the particular: first the JSON itself, then the shape of the
    // object, then "do", then the fields, prefixed with the command's name. Unknown fields are
    // errors too, so a misspelt option cannot pass unnoticed. "time" as a phase is refused because
    // a game time has a field of its own.
    const Case cases[] = {
        {"{\"do\":", "not valid JSON (the line ends too early)"},
        {"{\"do\":tap}", "not valid JSON (at byte 8)"},  // the "a" of what began as true
        {"[1,2]", "a command must be a JSON object like {\"do\":\"snapshot\"}"},
        {R"({"n":3})", "missing \"do\""},
        {R"({"do":3})", "\"do\" must be a string"},
        {R"({"do":"jump"})", "unknown command \"jump\""},
        {R"({"do":"frames"})", "\"frames\": missing \"n\""},
        {R"({"do":"frames","n":-1})", "\"frames\": \"n\" must be from 0 to 10000000"},
        {R"({"do":"frames","n":1.5})", "\"frames\": \"n\" must be an integer"},
        {R"({"do":"frames","n":"3"})", "\"frames\": \"n\" must be an integer"},
        {R"({"do":"frames","n":3,"m":1})", "\"frames\": unknown field \"m\""},
        {R"({"do":"wait","seconds":-0.5})", "\"wait\": \"seconds\" must be from 0 to 100000"},
        {R"({"do":"wait_until","phase":"Fighting"})",
         "\"wait_until\": \"phase\" must be Combat, CardsArrange, Powerups, Transitioning or "
         "over, not \"Fighting\""},
        {R"({"do":"wait_until"})", "\"wait_until\": missing \"phase\""},
        {R"({"do":"tap"})", "\"tap\": missing \"target\""},
        {R"({"do":"tap","target":"cell:player:x"})",
         "\"tap\": \"target\": \"cell:player:x\" needs a cell index, a non-negative integer "
         "(cell:player:I)"},
        {R"({"do":"drag","from":"option:0"})", "\"drag\": missing \"to\""},
        {R"({"do":"snapshot","full":true})", "\"snapshot\": unknown field \"full\""},
        {R"({"do":"save_set","key":"k"})",
         "\"save_set\": needs exactly one of \"int\", \"float\" or \"string\""},
        {R"({"do":"save_set","key":"k","int":1,"string":"a"})",
         "\"save_set\": needs exactly one of \"int\", \"float\" or \"string\""},
        {R"({"do":"save_set","key":"k","int":3000000000})",
         "\"save_set\": \"int\" must be from -2147483648 to 2147483647"},
        {R"({"do":"save_set","key":"","int":1})", "\"save_set\": \"key\" must not be empty"},
        {R"({"do":"save_get"})", "\"save_get\": missing \"key\""},
        {R"({"do":"save_get","key":"k","value":1})", "\"save_get\": unknown field \"value\""},
        {R"({"do":"expect","path":"coins"})",
         "\"expect\": needs \"equals\", \"min\", \"max\", \"length\" or \"change\""},
        {R"({"do":"play"})", "\"play\": missing \"seconds\""},
        {R"({"do":"key","key":"Hyper"})",
         "\"key\": unknown key \"Hyper\" (Escape, Space, A, F3...)"},
        {R"({"do":"focus","on":"yes"})", "\"focus\": needs \"on\", true or false"},
        {R"({"do":"boot","guided":1})", "\"boot\": \"guided\" must be true or false"},
        {R"({"do":"boot","level":1})", "\"boot\": unknown field \"level\""},
        {R"({"do":"put","at":"cell:player:0","building":"x","level":0})",
         "\"put\": \"level\" must be from 1 to 100"},
        {R"({"do":"put","at":"cell:player:0","building":"x","colour":1})",
         "\"put\": unknown field \"colour\""},
        {R"({"do":"drag","from":"option:0","to":"cell:player:0","release":1})",
         "\"drag\": \"release\" must be true or false"},
        {R"({"do":"wait_until","phase":"over","time":3})",
         "\"wait_until\": needs \"phase\" or \"time\", not both"},
        {R"({"do":"wait_until","phase":"time"})",
         "\"wait_until\": \"phase\" must be Combat, CardsArrange, Powerups, Transitioning or "
         "over, not \"time\""},
        {R"({"do":"snapshot","fields":[]})",
         "\"snapshot\": \"fields\" must be a list of snapshot field names"},
    };
    for (const Case& c : cases) {
        ParsedLine p = ParseCommand(c.line);
        EXPECT_FALSE(p.command) << c.line;
        EXPECT_EQ(p.error, c.error) << c.line;
    }
}

// No line, whatever its JSON, size or nesting, gets past ParseCommand without an answer: a
// command or one line of error, never an exception.
TEST(ScriptCommandTest, HostileLinesGetAnErrorNeverAnException) {
    // Only opening brackets, far more than the limit of 64. The error names byte 65, the first
    // bracket too many, so the answer does not depend on how long the rest is.
    const std::string deep(100000, '[');
    // Here the text before the arrays is 35 bytes long and its object already counts as one level.
    // The 64th array bracket is thus level 65, and it stands at byte 35 + 64 = 99, as the table
    // expects.
    const std::string deepEquals = R"({"do":"expect","path":"a","equals":)" + std::string(70, '[') +
                                   std::string(70, ']') + "}";
    // The string alone fills the limit, so the text around it pushes the line over.
    const std::string long_ =
        R"({"do":"save_set","key":"k","string":")" + std::string(kMaxLineBytes, 'x') + "\"}";
    struct Case {
        std::string line;
        std::string error;
    };
    // The large integers are the greatest unsigned and the least signed 64-bit value; both must
    // fail the range check and not wrap into a valid count. 1e300 fits a double but no integer
    // type, hence the other message. Byte positions count from 1: in the line with a second
    // object, the first takes 17 bytes and the space one, so the stray brace is byte 19.
    const Case cases[] = {
        {R"({"do":"frames","n":1e999})", "not valid JSON (a number beyond the range of a double)"},
        {R"({"do":"expect","path":"a","min":-1e400})",
         "not valid JSON (a number beyond the range of a double)"},
        {deep, "nesting deeper than 64 (at byte 65)"},
        {deepEquals, "nesting deeper than 64 (at byte 99)"},
        {long_, "longer than 1048576 bytes"},
        // Brackets inside strings are text, not nesting.
        {R"({"do":"save_get","key":")" + std::string(200, '[') + R"(","x":1})",
         "\"save_get\": unknown field \"x\""},
        {R"({"do":"frames","n":18446744073709551615})",
         "\"frames\": \"n\" must be from 0 to 10000000"},
        {R"({"do":"frames","n":-9223372036854775808})",
         "\"frames\": \"n\" must be from 0 to 10000000"},
        {R"({"do":"frames","n":1e300})", "\"frames\": \"n\" must be an integer"},
        {R"({"do":"frames","n":null})", "\"frames\": \"n\" must be an integer"},
        {R"({"do":"wait","seconds":[1]})", "\"wait\": \"seconds\" must be a number"},
        {R"({"do":"wait_until","phase":{"a":1}})", "\"wait_until\": \"phase\" must be a string"},
        {R"({"do":"tap","target":5})", "\"tap\": \"target\" must be a string"},
        {R"({"do":"drag","from":"option:0","to":"option:1","seconds":true})",
         "\"drag\": \"seconds\" must be a number"},
        {R"({"do":"save_set","key":{"a":[1]},"int":1})", "\"save_set\": \"key\" must be a string"},
        {R"({"do":"save_set","key":"k","float":1e300})",
         "\"save_set\": \"float\" must be from -3.4028234663852886e+38 to "
         "3.4028234663852886e+38"},
        {R"({"do":"save_set","key":"k","int":1.5})", "\"save_set\": \"int\" must be an integer"},
        {R"({"do":"expect","path":7,"equals":1})", "\"expect\": \"path\" must be a string"},
        {R"({"do":"expect","path":"a","length":-1})",
         "\"expect\": \"length\" must be from 0 to 2147483647"},
        {R"({"do":"expect","path":"a","change":"1"})", "\"expect\": \"change\" must be a number"},
        {"\"just a string\"", "a command must be a JSON object like {\"do\":\"snapshot\"}"},
        {"{\"do\":\"snapshot\"} {}", "not valid JSON (at byte 19)"},
        {std::string("{\"do\":\"snap\xff\"}"), "not valid JSON (at byte 12)"},
    };
    // Some of these lines are a megabyte long, so failure messages show only the first 80
    // characters.
    for (const Case& c : cases) {
        ParsedLine p;
        ASSERT_NO_THROW(p = ParseCommand(c.line)) << c.line.substr(0, 80);
        EXPECT_FALSE(p.command) << c.line.substr(0, 80);
        EXPECT_FALSE(p.skip);
        EXPECT_EQ(p.error, c.error) << c.line.substr(0, 80);
    }
    // At the limits themselves lines still parse.
    const std::string deepest = R"({"do":"expect","path":"a","equals":)" + std::string(63, '[') +
                                std::string(63, ']') + "}";
    // The object and its 63 arrays make exactly 64 levels, the deepest nesting allowed.
    EXPECT_TRUE(ParseCommand(deepest).command) << ParseCommand(deepest).error;
    std::string longest = R"({"do":"save_set","key":"k","string":"")"
                          "}";
    // Pads the line inside its empty string: the last two characters are the closing quote and
    // brace, so inserting before them keeps the JSON valid. The count is worked out from the size
    // before the insertion, which brings the total to exactly kMaxLineBytes.
    longest.insert(longest.size() - 2, kMaxLineBytes - longest.size(), 'x');
    ASSERT_EQ(longest.size(), kMaxLineBytes);
    EXPECT_TRUE(ParseCommand(longest).command) << ParseCommand(longest).error;
}

// The first line is three times the limit, then come one ending in CRLF and one with no line end.
TEST(ScriptCommandTest, ReadingLinesHoldsNoMoreThanTheLimit) {
    std::istringstream in(std::string(3 * kMaxLineBytes, 'a') + "\n{\"do\":\"quit\"}\r\nlast");
    std::string line;
    ASSERT_EQ(ReadScriptLine(in, line), LineRead::Line);
    // One byte more than the limit is kept, which is just enough for ParseCommand to see that the
    // line is too long. The remainder is dropped up to the line end, so the next read starts at
    // the next command and not in the middle of this one.
    EXPECT_EQ(line.size(), kMaxLineBytes + 1);
    EXPECT_EQ(ParseCommand(line).error, "longer than 1048576 bytes");
    ASSERT_EQ(ReadScriptLine(in, line), LineRead::Line);
    // Only the newline is removed. The carriage return stays in the line, and the parser takes it
    // as white space.
    EXPECT_EQ(line, "{\"do\":\"quit\"}\r");
    EXPECT_TRUE(ParseCommand(line).command);
    ASSERT_EQ(ReadScriptLine(in, line), LineRead::Line);
    // Text after the last newline still counts as a line; End comes only on the read after it.
    EXPECT_EQ(line, "last");
    EXPECT_EQ(ReadScriptLine(in, line), LineRead::End);
    EXPECT_FALSE(in.bad());
}

TEST(ScriptCommandTest, TargetsOfEveryKind) {
    std::string error;
    auto t = ParseTarget("cell:player:11", error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->kind, Target::Kind::Cell);
    EXPECT_EQ(t->team, CharacterTeam::Player);
    EXPECT_EQ(t->index, 11);
    // The target keeps its source text, which lets later errors quote what the script wrote.
    EXPECT_EQ(t->text, "cell:player:11");

    t = ParseTarget("tray:2", error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->kind, Target::Kind::Tray);
    EXPECT_EQ(t->index, 2);

    // Names keep everything after the first colon.
    t = ParseTarget("ui:Win Panel: Button", error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->kind, Target::Kind::Ui);
    EXPECT_EQ(t->name, "Win Panel: Button");

    // Coordinates may be negative and may use an exponent: 2e1 is 20.
    t = ParseTarget("world:-1.5,2e1", error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->kind, Target::Kind::World);
    EXPECT_FLOAT_EQ(t->point.x, -1.5f);
    EXPECT_FLOAT_EQ(t->point.y, 20.0f);

    t = ParseTarget("screen:540,960", error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->kind, Target::Kind::Screen);
    EXPECT_FLOAT_EQ(t->point.y, 960.0f);
}

TEST(ScriptCommandTest, BadTargetsSayWhatIsWrong) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Numbers must use up their whole text, so "1x" is refused and not read as 1, and "nan" does
    // not count as a number. Each message quotes the full target and, where the kind is known,
    // shows the form it should have.
    const Case cases[] = {
        {"fight",
         "\"fight\" is not a target (cell:player:I, cell:enemy:I, option:K, tray:K, "
         "ui:NAME, world:X,Y, screen:X,Y)"},
        {"cell:ally:1", "\"cell:ally:1\" needs a side, player or enemy (cell:player:I)"},
        {"cell:enemy", "\"cell:enemy\" needs a cell index, a non-negative integer (cell:player:I)"},
        {"cell:enemy:-2",
         "\"cell:enemy:-2\" needs a cell index, a non-negative integer (cell:player:I)"},
        {"option:", "\"option:\" needs a non-negative integer (option:K)"},
        {"tray:1x", "\"tray:1x\" needs a non-negative integer (tray:K)"},
        {"ui:", "\"ui:\" needs an object name (ui:NAME)"},
        {"world:1", "\"world:1\" needs two numbers (world:X,Y)"},
        {"screen:1,nan", "\"screen:1,nan\" needs two numbers (screen:X,Y)"},
        {"button:Fight",
         "\"button:Fight\" has an unknown kind \"button\" (cell, option, tray, ui, "
         "world or screen)"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseTarget(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

}  // namespace
}  // namespace game::runner
