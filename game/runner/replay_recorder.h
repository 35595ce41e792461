// Records every match a run plays. As the match scene is about to be built it takes what the
// match will depend on (the whole save, the random source, the clock, the input's held state,
// the level and how the run got there); then every input event with the step it reached the
// game at, the stateHash at every phase change, and at the end (over, its scene closed, or the
// run stopped) the final stateHash and result. Each finished recording goes to `onRecorded`.
//
// The clock is part of what is taken because match code reads absolute game time (some of it
// as floats, whose precision falls as the run gets older): only a replay that starts the match
// on the same clock repeats it for sure, whenever in a run it was played.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "game/match/wave_manager.h"
#include "game/runner/match_reader.h"
#include "game/runner/replay_file.h"

namespace engine {
class InputRecorder;
class Runtime;
class Scene;
}  // namespace engine

namespace game::runner {

// Where the match stands: its phase and the wave and subwave of its schedule (0 without one).
// Absent without a match controller.
struct MatchBoundary {
    GameState phase = GameState::CardsArrange;
    int wave = 0, subwave = 0;
    bool operator==(const MatchBoundary&) const = default;
};
std::optional<MatchBoundary> CurrentBoundary(const WaveManager* waves);
struct ReplayRecorderConfig {
    std::string gameVersion;
    std::string dataDir;  // its fingerprint goes into each recording
    std::string origin;   // "window", "script", "bot"
    uint64_t seed = 0;
    // How the run builds its scenes: a replay builds them the same way.
    bool windowScenes = false;
    bool debugKeys = false;
    bool guided = false;
    std::optional<double> startSpeed;
    std::function<void(Replay)> onRecorded;
    // A match begins to be recorded (its scene is being built).
    std::function<void()> onBegin;
};

class ReplayRecorder {
  public:
    // Watches `rt` from now on; detach (destroy the recorder, or Stop) before the runtime goes.
    ReplayRecorder(engine::Runtime& rt, ReplayRecorderConfig config);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Ends a match still being recorded as "unfinished" after its last full step and stops
    // watching. Call it while the runtime and its scenes still stand.
    void Stop();
    bool recording() const { return state_ != State::Idle; }
    int recorded() const { return recorded_; }

  private:
    enum class State { Idle, Armed, Recording };
    void OnSceneBuilding(int buildIndex);
    void OnSceneUnloading(engine::Scene& scene);
    void OnStepEnded();
    void Begin();
    void Finish(ReplayEnd end);

    engine::Runtime* rt_;
    ReplayRecorderConfig config_;
    std::string dataVersion_;
    engine::EventToken buildingToken_ = 0, unloadingToken_ = 0, stepToken_ = 0;
    State state_ = State::Idle;
    int homeVisits_ = 0;
    int matchIndex_ = -1;
    uint32_t steps_ = 0;
    std::optional<MatchBoundary> lastBoundary_;
    engine::Ref<WaveManager> waves_;
    Replay replay_;
    std::unique_ptr<engine::InputRecorder> input_;
    ShopMemory shop_;
    int recorded_ = 0;
};

// ---- what recording and replaying agree on --------------------------------------------------

// The match scene's wave schedule, or null.
WaveManager* FindWaves(engine::Runtime& rt);

// The names of the run-long objects, in order (destroyed ones left out).
std::vector<std::string> PersistentObjectNames(engine::Runtime& rt);
// The build index of the match scene (the boot controller's), -1 before it exists.
int MatchSceneIndex();
// The stateHash a session's snapshot would give now, as a number.
uint64_t MatchStateHash(engine::Runtime& rt, int level, const ShopMemory& shop);
// "win", "fail" or "left" (the player walked out) for a match that is over, else "unfinished".
std::string MatchResultNow();

}  // namespace game::runner
