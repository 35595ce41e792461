// One headless run of the game driven by scenario commands: it owns the runtime (built with the
// same engine systems as the window), boots the game from its boot scene on a given save store,
// steps the fixed 60 Hz clock, presses and drags through the same injected pointer input the
// window feeds, and answers every command with one JSON object.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/fixed_step_clock.h"
#include "game/runner/match_reader.h"
#include "game/runner/replay_file.h"
#include "game/runner/script_command.h"
#include "game/runner/snapshot.h"
#include "game/scenes/launch_context.h"

namespace engine {
class InputSystem;
class KeyValueStore;
class Runtime;
}  // namespace engine

namespace game::runner {

class ReplayRecorder;

struct SessionConfig {
    std::string dataDir;  // the game's data directory
    // The store file the game plays on (see TempStore). ":memory:" works too, but each boot
    // then starts from an empty store that the save commands before it do not reach.
    std::string savePath;
    uint64_t seed = 1;
    // Adds the runtime's systems; the engine's headless set (the window's, less the advance of
    // trails and particles that only show) when unset.
    std::function<void(engine::Runtime&)> installSystems;
    // Registers the scenes at boot, false when it cannot (with an error logged); the game's
    // own entry (game::RegisterScenes) when unset.
    std::function<bool(engine::Runtime&, const LaunchContext&)> registerScenes;
    // Runs at every boot once the scenes are registered (the game's store is bound), before the
    // boot scene loads: the place to prepare the save of a store that lives in memory only.
    std::function<void()> beforeBoot;
    // Set: every match the session plays is recorded (replay_recorder.h) to this file, the n-th
    // one after the first to "<stem>-n<ext>" (NumberedPath).
    std::string recordPath;
    std::string recordOrigin = "script";
    std::string gameVersion;
    // Each finished recording, with where it was written (empty without recordPath, or when
    // writing failed: then `error` says why).
    std::function<void(const Replay&, const std::string& path, const std::string& error)>
        onRecorded;
    // Handed to the game at boot (LaunchContext::replays).
    std::shared_ptr<ReplayHooks> replays;
    // The new player's guidance (the guided first level, the onboarding hint); off in test runs
    // unless asked for (--guided, or a script's {"do":"boot","guided":true}).
    bool guided = false;
};

// `path` with "-n" before its extension ("run.fmr", 2 -> "run-2.fmr").
std::string NumberedPath(const std::string& path, int n);

// The runtime, the input and the game's managers are per thread: keep one session of a thread
// alive at a time.
class Session {
  public:
    explicit Session(SessionConfig config);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Set when the save store could not be opened; nothing else works then.
    const std::string& error() const { return error_; }

    // ---- scripts -------------------------------------------------------------------------
    struct Answer {
        Json body;            // {"ok":true}, a snapshot, {"error":"..."}...
        bool failed = false;  // an error, or "ok":false
        bool quit = false;
    };
    Answer Execute(const Command& command);
    // One line of a script. Blank and '#' lines give no answer (nullopt); a bad line or a
    // failing command answers {"error":"line N: ..."}.
    std::optional<Answer> RunLine(std::string_view line, int lineNumber);
    // Answers every command on its own line, flushed at once. 0 when every command succeeded,
    // 1 when any answered an error or "ok":false (a wait that ran out, a failed expectation).
    // A stream that fails to read ends the run with 1, its badbit set and `readError` saying why.
    int RunScript(std::istream& in, std::ostream& out, std::string* readError = nullptr);

    // ---- direct use (bot, tests) ---------------------------------------------------------
    // Starts the game from the boot scene in a fresh runtime, as the executable does; booting
    // again is starting the executable again on the same save.
    bool Boot(std::string* error = nullptr);
    bool booted() const { return booted_; }
    void Step(int frames = 1);
    // Frames of real time at 60 per second, stepped as the window steps them: the game's speed
    // runs more steps per frame, a paused game gets input steps only.
    void Play(int frames);
    // Where a target is on screen now; nullopt with `error` when it does not exist, or lies
    // beyond kMaxPointerPixels of the screen (or is not finite there).
    static constexpr float kMaxPointerPixels = 1.0e6f;
    std::optional<glm::vec2> Resolve(const Target& target, std::string& error) const;
    bool Tap(const Target& target, std::string* error = nullptr);
    bool Drag(const Target& from, const Target& to, double seconds = kDefaultDragSeconds,
              std::string* error = nullptr, bool release = true);
    // The full snapshot; it takes the log lines written since the previous one.
    Json Snapshot();
    // The store the save commands use: the game's once it is booted, else the session's own.
    engine::KeyValueStore* store() const;
    // The first write the session's store or the game's refused during the run (its logged
    // line), or "": a run that could not keep what it saved has failed.
    std::string SaveWriteError() const;
    engine::Runtime& runtime() { return *runtime_; }
    engine::InputSystem* input() const;
    // The level being played, else the selected one (null before boot).
    std::optional<int> level() const;
    const std::vector<std::string>& pendingLog() const { return log_; }
    // The match as the bot and the snapshots see it.
    MatchInfo Read() const { return ReadMatch(&shop_); }

  private:
    std::optional<glm::vec2> ResolvePoint(const Target& target, std::string& error) const;
    void NewRuntime();
    void TearDownRuntime();
    bool Holds(WaitCondition condition, double gameTime = 0.0) const;
    Answer SaveGet(const std::string& key, const std::optional<nlohmann::json>& equals);
    Answer Check(const Expectation& e);
    void PointerDown(glm::vec2 p);
    void PointerMove(glm::vec2 p);
    void PointerUp(glm::vec2 p);

    engine::FixedStepClock clock_;
    SessionConfig config_;
    std::string error_;
    std::unique_ptr<engine::KeyValueStore> ownStore_;
    std::unique_ptr<engine::Runtime> runtime_;
    bool booted_ = false;
    std::optional<int> matchLevel_;
    ShopMemory shop_;
    // Lines kept between two snapshots; a run that never asks keeps only the first ones.
    static constexpr size_t kMaxLogLines = 2000;
    std::vector<std::string> log_;
    size_t droppedLog_ = 0;
    std::string lastError_;                 // the latest error line of the log, for boot failures
    std::map<std::string, Json> expected_;  // the value each expect path had last time
    std::string gameWriteError_;            // from a game store already closed
    int sinkId_ = -1;
    std::unique_ptr<ReplayRecorder> recorder_;
    int recordedMatches_ = 0;
};

}  // namespace game::runner
