// Turns real elapsed time into a whole number of fixed logic steps. A speed-up runs more
// steps, never a bigger one; a slow frame catches up a few steps at most and then drops the
// rest, so a stall never snowballs into ever longer frames.
#pragma once

namespace engine::sdl {

class FixedStepClock {
  public:
    static constexpr int kMaxCatchUpSteps = 5;

    explicit FixedStepClock(double step = 1.0 / 60.0) : step_(step) {}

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

}  // namespace engine::sdl
