/*
 * Turns a running match into a Replay by listening to three runtime events: a scene being built, a
 * step ending and a scene unloading. The build of the match scene captures the starting conditions
 * and arms the recorder; the end of that same step starts the recording, and each later step end
 * counts a step and adds a checkpoint if phase, wave or subwave changed. Game over, the unload of
 * the match scene and Stop all lead to Finish, which fills in the outcome and hands the replay
 * over. The free functions read the live scenes and singletons and keep no state.
 */
#include "game/runner/replay_recorder.h"

#include <algorithm>
#include <ctime>

#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/data/data_loader.h"
#include "engine/input/input_recorder.h"
#include "game/core/save_store.h"
#include "game/core/troop_manager.h"
#include "game/match/end_panels.h"
#include "game/match/game_manager.h"
#include "game/match/init.h"
#include "game/match/wave_manager.h"
#include "game/runner/snapshot.h"
#include "game/scenes/game_content.h"

namespace game::runner {

std::vector<std::string> PersistentObjectNames(engine::Runtime& rt) {
    std::vector<std::string> names;
    engine::Scene& persistent = rt.scenes.persistentScene();
    for (size_t i = 0; i < persistent.ObjectCount(); ++i)
        if (const engine::GameObject* go = persistent.ObjectAt(i); !go->IsDestroyed())
            names.push_back(go->name);
    return names;
}

// Wave and subwave stay 0 when `waves` is null, so a match without a schedule still gets
// checkpoints from its phase changes alone.
std::optional<MatchBoundary> CurrentBoundary(const WaveManager* waves) {
    const GameManager* gm = GameManager::Instance();
    if (!gm) return std::nullopt;
    MatchBoundary b;
    b.phase = gm->state;
    if (waves) {
        b.wave = waves->currentWaveIndex;
        b.subwave = waves->currentSubwaveIndex;
    }
    return b;
}

WaveManager* FindWaves(engine::Runtime& rt) {
    engine::Scene* scene = rt.scenes.activeScene();
    return scene ? scene->FindObjectOfType<WaveManager>(true) : nullptr;
}

int MatchSceneIndex() {
    Init* init = Init::instance();
    return init ? init->sceneMargin : -1;
}

// Builds a whole snapshot just to take its hash, so OnStepEnded calls it only when the boundary
// moved. A hash text that ParseHash cannot read gives 0.
uint64_t MatchStateHash(engine::Runtime& rt, int level, const ShopMemory& shop) {
    SnapshotExtras extras;
    extras.level = level;
    extras.shop = &shop;
    const Json snapshot = BuildSnapshot(rt, std::move(extras));
    return ParseHash(snapshot["stateHash"].get<std::string>()).value_or(0);
}

// An active panel decides first, win before fail. Without one, a dead hero or an empty player
// troop list means lost; a missing hero or troop manager does not. Example: no panel active, hero
// alive, troops left gives "win" with displayPopups off and "left" with it on.
std::string MatchResultNow() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->gameOver) return "unfinished";
    const WinPanel* win = gm->winPanel.Get();
    const FailPanel* fail = gm->failPanel.Get();
    if (win && win->gameObject().activeInHierarchy()) return "win";
    if (fail && fail->gameObject().activeInHierarchy()) return "fail";
    // Without panels the side that is gone decides; with them, an end without one is the
    // player leaving the match.
    const Combatant* hero = gm->playerCH.Get();
    const TroopManager* troops = TroopManager::Instance();
    const bool lost = (hero && !hero->isAlive()) || (troops && troops->allPlayerTroops.empty());
    if (!gm->displayPopups) return lost ? "fail" : "win";
    return lost ? "fail" : "left";
}

ReplayRecorder::ReplayRecorder(engine::Runtime& rt, ReplayRecorderConfig config)
    : rt_(&rt), config_(std::move(config)) {
    dataVersion_ = DataVersion(engine::DataDir(config_.dataDir));
    buildingToken_ =
        rt.scenes.sceneBuilding.Subscribe([this](int index) { OnSceneBuilding(index); });
    unloadingToken_ =
        rt.scenes.sceneUnloading.Subscribe([this](engine::Scene& s) { OnSceneUnloading(s); });
    stepToken_ = rt.stepEnded.Subscribe([this] { OnStepEnded(); });
}

ReplayRecorder::~ReplayRecorder() {
    Stop();
}

// A null rt_ marks a recorder already stopped, so the destructor does nothing after an explicit
// Stop. A match that is only Armed is dropped without a replay. Finish has to come before rt_ is
// cleared, as it reads the clock and the scenes through it.
void ReplayRecorder::Stop() {
    if (!rt_) return;
    if (state_ == State::Recording) Finish(ReplayEnd::AfterStep);
    input_.reset();
    state_ = State::Idle;
    rt_->scenes.sceneBuilding.Unsubscribe(buildingToken_);
    rt_->scenes.sceneUnloading.Unsubscribe(unloadingToken_);
    rt_->stepEnded.Unsubscribe(stepToken_);
    rt_ = nullptr;
}

void ReplayRecorder::OnSceneBuilding(int buildIndex) {
    // Counted before the match check, so home scenes built while MatchSceneIndex still gives -1
    // are included.
    if (buildIndex == kHomeSceneIndex) ++homeVisits_;
    const int match = MatchSceneIndex();
    if (match < 0 || buildIndex != match) return;
    matchIndex_ = match;
    Begin();
}

void ReplayRecorder::Begin() {
    engine::Runtime& rt = *rt_;
    Init* init = Init::instance();
    replay_ = Replay{};
    replay_.gameVersion = config_.gameVersion;
    replay_.dataVersion = dataVersion_;
    replay_.level = Init::CurrentLevelSelected();
    replay_.seed = config_.seed;
    replay_.origin = config_.origin;
    replay_.windowScenes = config_.windowScenes;
    replay_.debugKeys = config_.debugKeys;
    replay_.guided = config_.guided;
    replay_.startSpeed = config_.startSpeed;
    replay_.continued = init && init->loadingSavedGame;
    // Random state and clock are read before the scene is built, so what building draws from them
    // is covered by the replay too.
    replay_.random = engine::Random::Source().state();
    replay_.clock = rt.time.state();
    input_.reset();  // before the new one observes: going, it stops observing
    if (auto* in = rt.GetSystem<engine::InputSystem>()) {
        replay_.input = in->CaptureState();
        input_ = std::make_unique<engine::InputRecorder>(*in);
    }
    if (engine::KeyValueStore* store = SaveStore()) replay_.save = store->Entries();
    // Only none, one and more than one are told apart: 5 visits are stored as 2.
    replay_.homeVisits = std::min(homeVisits_, 2);
    steps_ = 0;
    lastBoundary_.reset();
    waves_.Reset();
    shop_.Clear();
    // Set before onBegin, so the callback already sees recording() as true.
    state_ = State::Armed;
    if (config_.onBegin) config_.onBegin();
}

void ReplayRecorder::OnStepEnded() {
    if (state_ == State::Armed) {
        // The step that built the scene: the match's own steps start with the next one.
        state_ = State::Recording;
        replay_.persistentObjects = PersistentObjectNames(*rt_);
        waves_ = FindWaves(*rt_);
        return;
    }
    if (state_ != State::Recording) return;
    ++steps_;
    // Events arriving from here on carry the count of ended steps: after step 3 ends they are
    // tagged 3 and belong to the fourth step.
    if (input_) input_->SetStep(steps_);
    // Has to precede the checkpoint below, whose hash includes the shop memory.
    shop_.Observe();
    const std::optional<MatchBoundary> now = CurrentBoundary(waves_.Get());
    if (!now) return;
    // Begin empties lastBoundary_, so the first recorded step that finds a game manager makes a
    // checkpoint.
    if (now != lastBoundary_) {
        lastBoundary_ = now;
        replay_.checkpoints.push_back({steps_, now->phase, now->wave, now->subwave,
                                       MatchStateHash(*rt_, replay_.level, shop_)});
    }
    if (GameManager* gm = GameManager::Instance(); gm && gm->gameOver) Finish(ReplayEnd::AfterStep);
}

void ReplayRecorder::OnSceneUnloading(engine::Scene& scene) {
    // A match already finished by game over has left Recording, so its later unload records
    // nothing twice.
    if (state_ != State::Recording || scene.buildIndex() != matchIndex_) return;
    // Inside a step: it is the match's last one.
    ++steps_;
    Finish(ReplayEnd::SceneUnload);
}

void ReplayRecorder::Finish(ReplayEnd end) {
    replay_.end = end;
    replay_.steps = steps_;
    // Elapsed time since Begin: a clock of 120.0 then and 185.5 now gives 65.5.
    replay_.seconds = rt_->time.time() - replay_.clock.time;
    replay_.result = MatchResultNow();
    replay_.finalHash = MatchStateHash(*rt_, replay_.level, shop_);
    replay_.recordedAt = static_cast<int64_t>(std::time(nullptr));
    if (input_) {
        input_->Stop();
        replay_.inputs = input_->TakeLog();
        input_.reset();
    }
    // What arrived after the last step (a resize between frames) never reached the match.
    while (!replay_.inputs.empty() && replay_.inputs.back().step >= replay_.steps)
        replay_.inputs.pop_back();
    // Idle and counted before the callback, so onRecorded sees recording() false and this match
    // included in recorded().
    state_ = State::Idle;
    ++recorded_;
    if (config_.onRecorded) config_.onRecorded(std::move(replay_));
    replay_ = Replay{};
}

}  // namespace game::runner
