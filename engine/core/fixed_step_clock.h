// Turns real elapsed time into a whole number of fixed logic steps. A speed-up runs more
// steps, never a bigger one; a slow frame catches up a few steps at most and then drops the
// rest, so a stall never snowballs into ever longer frames. The window and the headless
// runner's real-time mode drive the runtime through it alike (StepForRealTime).
#pragma once

#include "engine/core/runtime.h"

namespace engine {

class FixedStepClock {
  public:
    static constexpr int kMaxCatchUpSteps = 5;

    explicit FixedStepClock(double step = Time::kFixedStep) : step_(step) {}

    // Positive; 2 runs two steps of the same length per real step.
    void SetSpeed(double speed) { speed_ = speed > 0.0 ? speed : 1.0; }
    double speed() const { return speed_; }

    // While paused, real time passes without logic steps and is not owed afterwards.
    void SetPaused(bool paused) {
        paused_ = paused;
        if (paused) accumulator_ = 0.0;
    }
    bool paused() const { return paused_; }

    // Adds real seconds; returns how many steps to run this frame.
    int Advance(double realSeconds) {
        if (paused_ || realSeconds <= 0.0) return 0;
        accumulator_ += realSeconds * speed_;
        int steps = static_cast<int>(accumulator_ / step_);
        const int cap = MaxStepsPerFrame();
        if (steps > cap) {
            steps = cap;
            accumulator_ = 0.0;
            droppedFrames_++;
        } else {
            accumulator_ -= steps * step_;
        }
        return steps;
    }

    int MaxStepsPerFrame() const {
        const double perFrame = speed_ < 1.0 ? 1.0 : speed_;
        return static_cast<int>(kMaxCatchUpSteps * perFrame + 0.999);
    }
    double step() const { return step_; }
    double accumulator() const { return accumulator_; }
    int droppedFrames() const { return droppedFrames_; }

  private:
    double step_;
    double speed_ = 1.0;
    double accumulator_ = 0.0;
    bool paused_ = false;
    int droppedFrames_ = 0;
};

// One frame of `realSeconds`: a paused runtime gets exactly one (input-only) step and owes no
// time afterwards; otherwise the clock runs the steps real time asks for at the speed the game
// set (Time::playbackSpeed times `extraSpeed`). Returns the steps run.
inline int StepForRealTime(Runtime& rt, FixedStepClock& clock, double realSeconds,
                           double extraSpeed = 1.0) {
    if (rt.paused()) {
        clock.SetPaused(true);
        rt.Step();
        return 1;
    }
    clock.SetPaused(false);
    clock.SetSpeed(rt.time.playbackSpeed * extraSpeed);
    const int steps = clock.Advance(realSeconds);
    for (int i = 0; i < steps && !rt.paused(); ++i)
        rt.Step();
    return steps;
}

}  // namespace engine
