// The frame clock: a fixed 60 Hz logic step, scaled and unscaled time.
#pragma once

#include <cstdint>

namespace engine {

class Time {
  public:
    static constexpr double kFixedStep = 1.0 / 60.0;

    float deltaTime() const { return static_cast<float>(delta_); }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0.0f ? 0.0f : s; }
    uint64_t frameCount() const { return frame_; }

    // Plain settings for the frontend; logic always steps at kFixedStep.
    int targetFrameRate = -1;
    int vSyncCount = 1;
    // Game steps per real-time step the frontend runs (a fast-forward runs more steps of the
    // same length, never longer ones).
    double playbackSpeed = 1.0;

    void Advance(double unscaledDt) {
        unscaledDelta_ = unscaledDt;
        delta_ = unscaledDt * timeScale_;
        time_ += delta_;
        unscaledTime_ += unscaledDt;
        ++frame_;
    }
    void Reset() { *this = Time(); }

    // Everything Advance moves, so a replay can start a match from the clock it started on:
    // game code compares absolute times (some as floats), so a match is only repeated exactly
    // from the same absolute time.
    struct State {
        double delta = 0.0, unscaledDelta = 0.0, time = 0.0, unscaledTime = 0.0;
        float timeScale = 1.0f;
        uint64_t frame = 0;
        bool operator==(const State&) const = default;
    };
    State state() const {
        return {delta_, unscaledDelta_, time_, unscaledTime_, timeScale_, frame_};
    }
    void SetState(const State& s) {
        delta_ = s.delta;
        unscaledDelta_ = s.unscaledDelta;
        time_ = s.time;
        unscaledTime_ = s.unscaledTime;
        timeScale_ = s.timeScale < 0.0f ? 0.0f : s.timeScale;
        frame_ = s.frame;
    }

  private:
    double delta_ = 0.0;
    double unscaledDelta_ = 0.0;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    float timeScale_ = 1.0f;
    uint64_t frame_ = 0;
};

}  // namespace engine
