// A recorded match as data, and its file: everything a match depends on besides the code (how
// the run stood as the match scene was built: the save, the random source, the clock, the
// input, the level) plus every input it received, step by step, and the stateHash it reached at
// every phase change and at its end. The byte layout is in docs/replay-format.md. A file is read
// whole and checked (magic, version, length, checksum) before anything of it is used: a cut,
// damaged or foreign file, or one of a newer format, is refused with one line saying why.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_recorder.h"
#include "engine/save/key_value_store.h"
#include "game/core/game_state.h"

namespace game::runner {

inline constexpr std::string_view kReplayMagic = "FMREPLAY";
inline constexpr uint16_t kReplayFormatVersion = 1;
inline constexpr std::string_view kReplayExtension = ".fmr";

// A boundary of the match: its phase, or the wave or subwave of its schedule, changed.
struct ReplayCheckpoint {
    uint32_t step = 0;  // steps of the match finished
    GameState phase = GameState::CardsArrange;
    int wave = 0, subwave = 0;  // 0 without a wave schedule
    uint64_t hash = 0;
    bool operator==(const ReplayCheckpoint&) const = default;
};

// How the recording stopped, and so where its final hash was taken.
enum class ReplayEnd : uint8_t {
    AfterStep = 0,    // after the last step (the match was over, or the run stopped there)
    SceneUnload = 1,  // inside the last step, as the match scene unloaded without being over
};

struct Replay {
    // ---- what it is ---------------------------------------------------------------------
    std::string gameVersion;  // the build that recorded it
    std::string dataVersion;  // the fingerprint of data/ it ran on (GameContent::dataVersion)
    int level = 0;
    uint64_t seed = 0;       // the seed of the run it came from
    int64_t recordedAt = 0;  // seconds since 1970 (UTC) when it ended
    std::string origin;      // "window", "script" or "bot"
    std::string result;      // "win", "fail", "left" or "unfinished"
    uint32_t steps = 0;      // fixed steps from the match's first to its last (pauses included)
    double seconds = 0.0;    // game time from its start to its end
    uint64_t finalHash = 0;
    ReplayEnd end = ReplayEnd::AfterStep;

    // ---- the run around it ----------------------------------------------------------------
    bool windowScenes = false;  // built as a window builds its scenes (not headless)
    bool debugKeys = false;
    bool guided = false;               // the new player's guidance was on (the guided first level)
    std::optional<double> startSpeed;  // --speed of the run
    bool continued = false;            // the match opened to continue the saved match
    // How often the run had opened the home screen before the match, up to 2: the run-long
    // objects the home screen makes stand in another order after a second visit.
    int homeVisits = 0;
    engine::Rng::State random{};
    engine::Time::State clock;
    engine::InputSystem::State input;
    std::vector<engine::KeyValueStore::Entry> save;
    // Names, in order, of the run-long objects once the match scene stood.
    std::vector<std::string> persistentObjects;

    // ---- the match --------------------------------------------------------------------------
    std::vector<ReplayCheckpoint> checkpoints;
    std::vector<engine::RecordedInput> inputs;
};

std::string EncodeReplay(const Replay& replay);

struct ReplayRead {
    std::optional<Replay> replay;
    std::string error;  // one line, without the file's name
    explicit operator bool() const { return replay.has_value(); }
};
ReplayRead DecodeReplay(std::string_view bytes);
// The file's problems are prefixed with nothing; callers name the file.
ReplayRead ReadReplayFile(const std::string& path);
// Writes to a temporary name beside `path`, then renames it over: a reader never sees half a
// file. False with `error` when it cannot.
bool WriteReplayFile(const std::string& path, const Replay& replay, std::string& error);

// 16 lower-case hex digits, as the snapshot's stateHash; ParseHash is its inverse.
std::string HashText(uint64_t hash);
std::optional<uint64_t> ParseHash(std::string_view text);

}  // namespace game::runner
