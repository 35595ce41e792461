// Pause and fast-forward of a match. A pause stops the game's steps altogether (the runtime
// only answers input, see Runtime::SetPaused), and a faster speed makes the frontend run more
// fixed steps per frame, never bigger ones: neither changes what a step does, so a match
// paused and sped up reaches the same state at the same game time as one played through.
// The speed (1x, 2x, 3x) applies while the armies fight and is remembered between matches;
// the command line's --speed gives the one a run starts with.
#pragma once

#include <optional>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace game {

class MatchPlayback : public engine::Component {
  public:
    static constexpr const char* kSpeedKey = "MatchSpeed";
    static constexpr double kSpeeds[] = {1.0, 2.0, 3.0};

    // The run's starting speed (--speed); it is not stored. Without it the stored one.
    std::optional<double> launchSpeed;
    // The chosen combat speed.
    double speed = 1.0;

    engine::Event<bool> OnPausedChanged;
    engine::Event<double> OnSpeedChanged;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // False (and nothing changes) once the match is over or its scene goes.
    bool Pause();
    void Resume();
    bool paused() const { return paused_; }
    // 1x -> 2x -> 3x -> 1x; a start speed between the steps moves to the next step up.
    void CycleSpeed();
    void SetSpeed(double value, bool remember);
    // What the frontend runs now: the chosen speed while fighting, else 1.
    double EffectiveSpeed() const;
    bool CanPause() const;

    // The stored speed, 1 when absent or not one of the steps.
    static double StoredSpeed();

  private:
    void ApplyPlaybackSpeed() const;
    bool paused_ = false;
};

}  // namespace game
