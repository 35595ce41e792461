// Plays a recorded match again in a fresh run: the run starts on a throwaway copy of the save
// the match started from (the player's own save is never opened), reaches the match scene the
// way the recording did (straight from the boot, or through the home screen), and as the match
// scene is about to be built puts back the save, random source, clock and held input it had
// then. From there each step gets the recorded inputs of that step; the stateHash at every
// phase change and at the end is compared with the recorded one.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/input/input_recorder.h"
#include "game/runner/match_reader.h"
#include "game/runner/replay_file.h"
#include "game/runner/replay_recorder.h"
#include "game/scenes/launch_context.h"

namespace engine {
class Runtime;
class Scene;
}  // namespace engine

namespace game::runner {

class TempStore;

struct ReplayPlayerConfig {
    std::string dataDir;
    // As SessionConfig: the runtime's systems (the window adds nothing the game sees), and the
    // scene registration (game::RegisterScenes when unset).
    std::function<void(engine::Runtime&)> installSystems;
    std::function<bool(engine::Runtime&, const LaunchContext&)> registerScenes;
    bool mute = true;
};

class ReplayPlayer {
  public:
    // Null with a one-line `error` when the replay cannot be played here: other data, a store
    // that cannot be made, a run that does not reach the match.
    static std::unique_ptr<ReplayPlayer> Start(const Replay& replay, ReplayPlayerConfig config,
                                               std::string& error);
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // One step of the match with its recorded inputs; false once every step was played.
    bool Step();
    // Plays every remaining step.
    void PlayToEnd();

    bool finished() const { return finished_; }
    uint32_t step() const { return steps_; }
    uint32_t totalSteps() const { return replay_.steps; }
    // The steps until the recording next gives the game input (0 when it does this step).
    uint32_t StepsToNextInput() const;
    const Replay& replay() const { return replay_; }
    engine::Runtime& runtime() { return *runtime_; }

    // After the end (or so far): what the replay reached and whether it is what was recorded.
    const std::string& result() const { return result_; }
    std::optional<uint64_t> finalHash() const { return finalHash_; }
    int checkpointsCompared() const { return compared_; }
    // The first place where the replay left the recording; empty while it follows it.
    const std::string& difference() const { return difference_; }
    bool matched() const { return finished_ && difference_.empty(); }

  private:
    ReplayPlayer(const Replay& replay, ReplayPlayerConfig config);
    bool Boot(std::string& error);
    void OnSceneBuilding(int buildIndex);
    void OnSceneUnloading(engine::Scene& scene);
    void OnStepEnded();
    void Checkpoint(const MatchBoundary& at);
    void End();
    void Differ(std::string what);

    Replay replay_;
    ReplayPlayerConfig config_;
    std::unique_ptr<TempStore> store_;
    std::unique_ptr<engine::Runtime> runtime_;
    engine::InputPlayer inputs_;
    ShopMemory shop_;
    int matchIndex_ = -1;
    bool armed_ = false;    // the match scene was built in the step now running
    bool inMatch_ = false;  // its first step has begun
    bool finished_ = false;
    uint32_t steps_ = 0;
    std::optional<MatchBoundary> lastBoundary_;
    engine::Ref<WaveManager> waves_;
    size_t nextCheckpoint_ = 0;
    int compared_ = 0;
    std::string result_;
    std::optional<uint64_t> finalHash_;
    std::string difference_;
    engine::EventToken buildingToken_ = 0, unloadingToken_ = 0, stepToken_ = 0;
};

}  // namespace game::runner
