// The headless scenario language: one JSON object per line, each a command for the runner
// ("frames", "tap", "snapshot"...), and the targets a pointer command aims at. Parsing only:
// nothing here touches a running game, so every malformed line is caught before it acts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
};

// What wait_until waits for: a phase of the match controller, or the end of the match.
enum class WaitCondition { Combat, CardsArrange, Powerups, Transitioning, Over };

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
    Target target;                         // Tap, and Drag's start
    Target to;                             // Drag's end
    std::string key;                       // SaveSet, SaveGet, SaveDelete
    SaveValue value;                       // SaveSet
    std::optional<nlohmann::json> equals;  // SaveGet: the value the key must hold (null: absent)
    Expectation expect;                    // Expect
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

ParsedLine ParseCommand(std::string_view line);

std::string_view ToString(WaitCondition condition);

}  // namespace game::runner
