// The headless scenario language: one JSON object per line, each a command for the runner
// ("frames", "tap", "snapshot"...), and the targets a pointer command aims at. Parsing only:
// nothing here touches a running game, so every malformed line is caught before it acts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "game/core/character_team.h"

namespace game::runner {

// Where a pointer command presses. Cells and slots are looked up when the command runs.
struct Target {
    enum class Kind { Cell, Option, Tray, Ui, World, Screen };
    Kind kind = Kind::Screen;
    CharacterTeam team = CharacterTeam::Player;  // Cell
    int index = 0;                               // Cell, Option, Tray
    std::string name;                            // Ui: the object's name
    glm::vec2 point{0.0f};  // World: world x, y; Screen: 1080 x 1920 reference, top-left, y down
    std::string text;       // as written, for messages
};

// "cell:player:3", "option:0", "tray:1", "ui:Fight Button", "world:1.5,-2", "screen:540,960".
// On failure returns nullopt and sets `error` (one line, no trailing period).
std::optional<Target> ParseTarget(std::string_view text, std::string& error);

enum class CommandKind {
    Frames,
    Wait,
    WaitUntil,
    Tap,
    Drag,
    Snapshot,
    SaveSet,
    SaveGet,
    SaveDelete,
    Boot,
    Quit,
    Expect,
    Play,
    Key,
    Focus,
    Put,
};

// What wait_until waits for: a phase of the match controller, the end of the match, or a game
// time (seconds since the run started, paused time not counted).
enum class WaitCondition { Combat, CardsArrange, Powerups, Transitioning, Over, GameTime };

struct SaveValue {
    enum class Type { Int, Float, String };
    Type type = Type::Int;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

// expect: compares one value of a fresh snapshot, addressed by a dotted path
// ("grids.player.0.card.level", "buttons.RerollButton.interactable": numbers index arrays,
// other words pick the first element of that "name").
struct Expectation {
    std::string path;
    std::optional<nlohmann::json> equals;
    std::optional<double> min;
    std::optional<double> max;
    std::optional<int> length;     // array or string length
    std::optional<double> change;  // since the previous expect of the same path
    bool same = false;             // equal to the value at the previous expect of the path
};

struct Command {
    CommandKind kind = CommandKind::Snapshot;
    int frames = 0;        // Frames, and Wait (seconds * 60 rounded)
    double seconds = 0.0;  // Wait, Drag
    WaitCondition condition = WaitCondition::Over;
    double maxSeconds = 0.0;               // WaitUntil
    double gameTime = 0.0;                 // WaitUntil GameTime
    Target target;                         // Tap, and Drag's start
    Target to;                             // Drag's end
    bool release = true;                   // Drag: let go at the end (false: keep holding)
    std::string key;                       // SaveSet, SaveGet, SaveDelete
    SaveValue value;                       // SaveSet
    std::optional<nlohmann::json> equals;  // SaveGet: the value the key must hold (null: absent)
    Expectation expect;                    // Expect
    std::vector<std::string> fields;       // Snapshot: only these (empty: all)
    std::string keyName;                   // Key
    bool focused = true;                   // Focus
    // Boot: play the guided first level as on a player's fresh installation (kept for later
    // boots of the run); absent: as before.
    std::optional<bool> guided;
    std::string building;  // Put: a building definition id; `target` the cell
    int level = 1;         // Put
};

inline constexpr double kDefaultDragSeconds = 0.3;
inline constexpr double kDefaultWaitUntilSeconds = 60.0;
// Caps that keep a typo from running for hours.
inline constexpr int kMaxFrames = 10'000'000;
inline constexpr double kMaxSeconds = 100'000.0;

struct ParsedLine {
    std::optional<Command> command;  // absent on error, and for blank and comment lines
    std::string error;               // set on error; one line, without the "line N: " prefix
    bool skip = false;               // blank line or '#' comment: no command, no answer
};

// A line longer than kMaxLineBytes or nested deeper than kMaxNesting is refused before it is
// parsed; no line of any content throws.
inline constexpr size_t kMaxLineBytes = 1 << 20;
inline constexpr int kMaxNesting = 64;
ParsedLine ParseCommand(std::string_view line);

// Reads up to the next '\n' (dropped). A line longer than kMaxLineBytes keeps only its first
// kMaxLineBytes + 1 bytes, so ParseCommand refuses it without the rest ever being held. End
// once nothing is left, or when the stream fails: its badbit is then set and `readError` (when
// given) says why.
enum class LineRead { Line, End };
LineRead ReadScriptLine(std::istream& in, std::string& line, std::string* readError = nullptr);

std::string_view ToString(WaitCondition condition);

}  // namespace game::runner
