/*
 * Keeps the chosen speed and the pause flag, and passes both on to the engine runtime. SetSpeed
 * applies the rate at once, and Update applies it again on each step, so entering or leaving
 * combat changes the rate without any call from the phase code. Listeners are told through the two
 * events, after the runtime has been set.
 */
#include "game/presentation/match_playback.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/core/match_phase.h"
#include "game/core/save_store.h"

namespace game {

namespace {

bool IsStep(double v) {
    return std::any_of(std::begin(MatchPlayback::kSpeeds), std::end(MatchPlayback::kSpeeds),
                       [v](double s) { return s == v; });
}

}  // namespace

double MatchPlayback::StoredSpeed() {
    const double stored = prefs::GetInt(kSpeedKey, 1);
    // Only the steps are accepted, so a stored 0 or 7 falls back to 1.
    return IsStep(stored) ? stored : 1.0;
}

void MatchPlayback::Start() {
    // A launch speed need not be one of the steps: 2.5 is taken as it is, while 0 or less gives
    // way to the stored speed.
    speed = launchSpeed && *launchSpeed > 0.0 ? *launchSpeed : StoredSpeed();
}

void MatchPlayback::Update() {
    // Steps only run unpaused, so this keeps the frontend's rate in step with the phase.
    ApplyPlaybackSpeed();
}

void MatchPlayback::OnDestroy() {
    if (engine::Runtime* rt = engine::Runtime::Current()) {
        // Pause and rate live in the runtime rather than here, so they are undone or they would
        // carry on after the match.
        if (paused_) rt->SetPaused(false);
        rt->time.playbackSpeed = 1.0;
    }
    paused_ = false;
}

bool MatchPlayback::CanPause() const {
    const engine::Scene* scene = gameObject().scene();
    if (!scene || scene->unloading()) return false;
    const MatchPhase* phase = MatchPhase::Current();
    return phase && phase->gameStarted && !phase->gameOver;
}

bool MatchPlayback::Pause() {
    if (paused_) return true;
    if (!CanPause()) return false;
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt) return false;
    paused_ = true;
    rt->SetPaused(true);
    engine::Log::Info("[Playback] paused");
    OnPausedChanged.Invoke(true);
    return true;
}

void MatchPlayback::Resume() {
    if (!paused_) return;
    paused_ = false;
    if (engine::Runtime* rt = engine::Runtime::Current()) rt->SetPaused(false);
    engine::Log::Info("[Playback] resumed");
    OnPausedChanged.Invoke(false);
}

void MatchPlayback::CycleSpeed() {
    double next = kSpeeds[0];
    // At 1.5 the first greater step is 2; at 3 none is greater and next keeps the first step, 1.
    for (double s : kSpeeds)
        if (s > speed) {
            next = s;
            break;
        }
    SetSpeed(next, true);
}

void MatchPlayback::SetSpeed(double value, bool remember) {
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(value > 0.0)) return;
    speed = value;
    if (remember && IsStep(value)) prefs::SetInt(kSpeedKey, static_cast<int>(value));
    ApplyPlaybackSpeed();
    OnSpeedChanged.Invoke(speed);
}

double MatchPlayback::EffectiveSpeed() const {
    const MatchPhase* phase = MatchPhase::Current();
    if (!phase || phase->gameOver || phase->state != GameState::Combat) return 1.0;
    return speed;
}

void MatchPlayback::ApplyPlaybackSpeed() const {
    if (engine::Runtime* rt = engine::Runtime::Current()) rt->time.playbackSpeed = EffectiveSpeed();
}

}  // namespace game
