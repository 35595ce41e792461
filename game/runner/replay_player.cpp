/*
 * Boots a separate run of the game, brings it to the match scene and steps it through a recording,
 * comparing as it goes. Boot drives the way there; from then on the runtime's events do the work:
 * OnSceneBuilding restores the recorded state, the end of that same step opens the match, and
 * later step ends count steps and check phase changes. Step delivers the inputs due and then runs
 * the runtime. Mismatches go to Differ, and End closes the comparison once.
 */
#include "game/runner/replay_player.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/data/data_loader.h"
#include "engine/input/input.h"
#include "engine/save/key_value_store.h"
#include "engine/setup/standard_systems.h"
#include "game/core/save_store.h"
#include "game/match/game_manager.h"
#include "game/match/init.h"
#include "game/runner/replay_recorder.h"
#include "game/runner/temp_store.h"
#include "game/scenes/game_content.h"

namespace game::runner {

namespace {

// Booting and reaching the match take a couple of seconds of game time; far more means the
// run went somewhere else.
constexpr int kMaxStepsToMatch = 60 * 60;

// Replaces the store's whole content in one transaction. NewPlayer, when given, is set after the
// entries so that it overrides the recorded one.
bool WriteSave(engine::KeyValueStore& store, const std::vector<engine::KeyValueStore::Entry>& save,
               std::optional<int> newPlayer) {
    engine::KeyValueStore::Transaction t(store);
    bool ok = store.DeleteAll();
    // The call stands left of && so that one failed entry does not keep the later ones from being
    // written.
    for (const auto& e : save)
        ok = store.SetEntry(e) && ok;
    if (newPlayer) ok = store.SetInt("NewPlayer", *newPlayer) && ok;
    return t.Commit() && ok;
}

std::string Names(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return "[" + out + "]";
}

}  // namespace

ReplayPlayer::ReplayPlayer(const Replay& replay, ReplayPlayerConfig config)
    : replay_(replay), config_(std::move(config)), inputs_(replay.inputs) {}

std::unique_ptr<ReplayPlayer> ReplayPlayer::Start(const Replay& replay, ReplayPlayerConfig config,
                                                  std::string& error) {
    std::unique_ptr<ReplayPlayer> p(new ReplayPlayer(replay, std::move(config)));
    if (!p->Boot(error)) return nullptr;
    return p;
}

ReplayPlayer::~ReplayPlayer() {
    // The handlers capture this, so they are detached before the runtime and its scenes go. A null
    // runtime_ means Boot failed before anything was subscribed.
    if (runtime_) {
        runtime_->scenes.sceneBuilding.Unsubscribe(buildingToken_);
        runtime_->scenes.sceneUnloading.Unsubscribe(unloadingToken_);
        runtime_->stepEnded.Unsubscribe(stepToken_);
        runtime_.reset();
        // The game's store closed with the runtime's scenes.
        BindSaveStore(nullptr);
    }
}

bool ReplayPlayer::Boot(std::string& error) {
    const std::string here = DataVersion(engine::DataDir(config_.dataDir));
    if (here != replay_.dataVersion) {
        error = "recorded on other data (its data " + replay_.dataVersion + ", this game's " +
                here + ")";
        return false;
    }
    store_ = TempStore::Create(error);
    if (!store_) return false;
    {
        auto opened = engine::KeyValueStore::Open(store_->path());
        if (!opened) {
            error = "the replay's save: " + opened.error;
            return false;
        }
        // The boot controller sends a new player straight into the match, anyone else home.
        if (!WriteSave(*opened.store, replay_.save, replay_.homeVisits > 0 ? 1 : 0)) {
            error = "the replay's save could not be written";
            return false;
        }
        // Flushed before the block ends, since the game is handed the same path below.
        opened.store->Flush();
    }

    // Serves the way to the match; OnSceneBuilding then sets the random source to its recorded
    // state.
    engine::Random::Seed(replay_.seed);
    runtime_ = std::make_unique<engine::Runtime>();
    if (config_.installSystems)
        config_.installSystems(*runtime_);
    else
        engine::InstallHeadlessSystems(*runtime_);
    if (auto* in = runtime_->GetSystem<engine::InputSystem>())
        in->SetScreenSize(replay_.input.screenWidth, replay_.input.screenHeight);
    // Subscribed before the first scene loads: the boot may go straight into the match, and its
    // building must not be missed.
    buildingToken_ =
        runtime_->scenes.sceneBuilding.Subscribe([this](int index) { OnSceneBuilding(index); });
    unloadingToken_ = runtime_->scenes.sceneUnloading.Subscribe(
        [this](engine::Scene& s) { OnSceneUnloading(s); });
    stepToken_ = runtime_->stepEnded.Subscribe([this] { OnStepEnded(); });

    LaunchContext ctx;
    ctx.dataDir = config_.dataDir;
    ctx.savePath = store_->path();
    ctx.seed = replay_.seed;
    ctx.headless = !replay_.windowScenes;
    ctx.mute = config_.mute;
    ctx.debugKeys = replay_.debugKeys;
    ctx.guided = replay_.guided;
    ctx.speed = replay_.startSpeed;
    std::string lastError;
    // Registration returns only a bool, so the last error it logs is caught to explain a refusal.
    // The sink refers to a local and is removed right after.
    const int sink = engine::Log::AddSink([&lastError](const engine::LogLine& line) {
        if (line.level == engine::LogLevel::Error) lastError = line.text;
    });
    const bool registered = config_.registerScenes ? config_.registerScenes(*runtime_, ctx)
                                                   : game::RegisterScenes(*runtime_, ctx);
    engine::Log::RemoveSink(sink);
    if (!registered) {
        error = "the game could not start" + (lastError.empty() ? "" : ": " + lastError);
        return false;
    }
    runtime_->scenes.LoadScene(kBootSceneIndex);
    bool asked = false;
    int homes = 0;
    int lastScene = -1;
    for (int i = 0; i < kMaxStepsToMatch && !inMatch_; ++i) {
        engine::SceneManager& scenes = runtime_->scenes;
        // Counts arrivals, not steps spent there. With homeVisits 2, the first arrival makes homes
        // 1 and loads the home screen again; lastScene = -1 lets that count as another arrival, so
        // homes becomes 2 and LoadGame is called.
        if (scenes.activeBuildIndex() == kHomeSceneIndex && lastScene != kHomeSceneIndex) ++homes;
        lastScene = scenes.activeBuildIndex();
        // Through the home screen as often as the recording went (its Play loads the selected
        // level), so that the run-long objects stand as they stood.
        Init* init = Init::instance();
        if (init && !asked && lastScene == kHomeSceneIndex && !scenes.fade().active) {
            if (homes < replay_.homeVisits) {
                scenes.LoadScene(kHomeSceneIndex);
                lastScene = -1;
            } else {
                init->LoadGame();
                asked = true;
            }
        }
        runtime_->Step();
    }
    if (!inMatch_) {
        error = "the replay's run did not reach the match";
        return false;
    }
    return true;
}

// Acts only on the first building of the match scene, so that its construction already reads the
// recorded state. The save is rewritten without a NewPlayer override, which undoes the value Boot
// chose to steer the way here.
void ReplayPlayer::OnSceneBuilding(int buildIndex) {
    const int match = MatchSceneIndex();
    if (match < 0 || buildIndex != match || inMatch_ || armed_) return;
    matchIndex_ = match;
    armed_ = true;
    // Whatever the way here changed goes back to how the recording found it.
    if (engine::KeyValueStore* store = SaveStore())
        if (!WriteSave(*store, replay_.save, std::nullopt))
            Differ("the save the match started from could not be put back");
    engine::Random::Source().SetState(replay_.random);
    runtime_->time.SetState(replay_.clock);
    if (auto* in = runtime_->GetSystem<engine::InputSystem>()) in->RestoreState(replay_.input);
    if (Init* init = Init::instance()) init->loadingSavedGame = replay_.continued;
}

void ReplayPlayer::OnStepEnded() {
    // The step that built the scene is not counted. With 3 recorded steps, the following step ends
    // make steps_ 1, 2 and 3, and the third calls End.
    if (armed_ && !inMatch_) {
        armed_ = false;
        inMatch_ = true;
        steps_ = 0;
        waves_ = FindWaves(*runtime_);
        if (std::vector<std::string> names = PersistentObjectNames(*runtime_);
            names != replay_.persistentObjects)
            Differ("the run around the match is not the recorded one: run-long objects " +
                   Names(names) + ", recorded " + Names(replay_.persistentObjects));
        if (replay_.steps == 0) End();
        return;
    }
    // If OnSceneUnloading ended the replay within this step, it has already counted it; finished_
    // prevents a second count.
    if (!inMatch_ || finished_) return;
    ++steps_;
    shop_.Observe();
    // lastBoundary_ starts empty, so the first boundary read counts as a change too. This must
    // precede End, which reports a checkpoint not yet reached as missed.
    if (const std::optional<MatchBoundary> now = CurrentBoundary(waves_.Get());
        now && now != lastBoundary_) {
        lastBoundary_ = now;
        Checkpoint(*now);
    }
    if (steps_ >= replay_.steps && replay_.end == ReplayEnd::AfterStep) End();
}

// Runs inside a step, before stepEnded, so it counts that step itself: an unload after 499
// finished steps is at step 500.
void ReplayPlayer::OnSceneUnloading(engine::Scene& scene) {
    if (!inMatch_ || finished_ || scene.buildIndex() != matchIndex_) return;
    ++steps_;
    if (replay_.end != ReplayEnd::SceneUnload || steps_ != replay_.steps)
        Differ("the match scene closed at step " + std::to_string(steps_) +
               (replay_.end == ReplayEnd::SceneUnload
                    ? ", recorded at step " + std::to_string(replay_.steps)
                    : ", the recording went on"));
    End();
}

namespace {
std::string Describe(GameState phase, int wave, int subwave, uint32_t step) {
    return std::string(ToString(phase)) + " (wave " + std::to_string(wave) + "." +
           std::to_string(subwave) + ") at step " + std::to_string(step);
}
}  // namespace

// Pairs changes with checkpoints by order, not by step: nextCheckpoint_ and compared_ advance even
// when the pair disagrees. Hashes are compared only if step, phase, wave and subwave agree.
void ReplayPlayer::Checkpoint(const MatchBoundary& at) {
    const uint64_t hash = MatchStateHash(*runtime_, replay_.level, shop_);
    const std::string here = Describe(at.phase, at.wave, at.subwave, steps_);
    if (nextCheckpoint_ >= replay_.checkpoints.size()) {
        Differ("a change to " + here + " that the recording does not have");
        return;
    }
    const ReplayCheckpoint& want = replay_.checkpoints[nextCheckpoint_++];
    ++compared_;
    if (want.step != steps_ || want.phase != at.phase || want.wave != at.wave ||
        want.subwave != at.subwave) {
        Differ("a change to " + here + " where the recording changed to " +
               Describe(want.phase, want.wave, want.subwave, want.step));
    } else if (want.hash != hash) {
        Differ("stateHash " + HashText(hash) + " at the change to " + here + ", recorded " +
               HashText(want.hash));
    }
}

void ReplayPlayer::End() {
    if (finished_) return;
    finished_ = true;
    result_ = MatchResultNow();
    finalHash_ = MatchStateHash(*runtime_, replay_.level, shop_);
    // Comes before the hash and result checks because only the first difference is kept, and a
    // missing change says more about where the runs parted.
    if (nextCheckpoint_ < replay_.checkpoints.size()) {
        const ReplayCheckpoint& missed = replay_.checkpoints[nextCheckpoint_];
        Differ("the recorded change to " +
               Describe(missed.phase, missed.wave, missed.subwave, missed.step) + " never came");
    }
    if (*finalHash_ != replay_.finalHash)
        Differ("final stateHash " + HashText(*finalHash_) + ", recorded " +
               HashText(replay_.finalHash));
    if (result_ != replay_.result)
        Differ("result \"" + result_ + "\", recorded \"" + replay_.result + "\"");
}

// Keeps the earliest difference, as later ones may merely follow from it; the replay plays on
// regardless.
void ReplayPlayer::Differ(std::string what) {
    if (difference_.empty()) difference_ = std::move(what);
}

bool ReplayPlayer::Step() {
    if (!inMatch_ || finished_) return false;
    // steps_ counts finished steps, so it is also the zero-based index of the step about to run.
    // Delivery comes first because running the step advances it.
    if (auto* in = runtime_->GetSystem<engine::InputSystem>()) inputs_.Deliver(*in, steps_);
    runtime_->Step();
    return true;
}

void ReplayPlayer::PlayToEnd() {
    while (Step()) {
    }
}

uint32_t ReplayPlayer::StepsToNextInput() const {
    const uint32_t next = inputs_.nextStep();
    // With the next input at step 120 and 100 steps done this gives 20. The test keeps the
    // unsigned subtraction from wrapping.
    return next > steps_ ? next - steps_ : 0;
}

}  // namespace game::runner
