/*
 * Feeds FixedStepClock made-up frame times and checks how many whole 1/60 s steps Advance hands
 * back at various frame rates and speeds, after a stall and around a pause.
 */
#include <gtest/gtest.h>

#include "engine/sdl/frame_clock.h"

namespace {

using engine::sdl::FixedStepClock;
constexpr double kStep = 1.0 / 60.0;

TEST(FixedStepClockTest, OddFrameRatesAddUpToSixtyStepsASecond) {
    for (double hz : {30.0, 59.94, 75.0, 144.0, 240.0}) {
        FixedStepClock clock;
        int steps = 0;
        // The frame count is cut to a whole number: 59.94 Hz gives 599 frames, about 599.6 steps,
        // hence the tolerance of one.
        for (int i = 0; i < static_cast<int>(hz * 10); ++i)
            steps += clock.Advance(1.0 / hz);
        EXPECT_NEAR(steps, 600, 1) << hz << " Hz";
    }
}

TEST(FixedStepClockTest, SpeedRunsMoreStepsNotLongerOnes) {
    FixedStepClock clock;
    clock.SetSpeed(3.0);
    EXPECT_EQ(clock.Advance(kStep), 3);
    EXPECT_DOUBLE_EQ(clock.step(), kStep);
    clock.SetSpeed(0.5);
    EXPECT_EQ(clock.Advance(kStep) + clock.Advance(kStep), 1);
}

TEST(FixedStepClockTest, AStallCatchesUpAFewStepsAndForgetsTheRest) {
    FixedStepClock clock;
    EXPECT_EQ(clock.Advance(2.0), FixedStepClock::kMaxCatchUpSteps);
    EXPECT_LT(clock.accumulator(), kStep);
    EXPECT_EQ(clock.Advance(kStep), 1);  // back to normal at once: no spiral
    clock.SetSpeed(4.0);
    // The catch-up limit grows with the speed.
    EXPECT_EQ(clock.Advance(2.0), 4 * FixedStepClock::kMaxCatchUpSteps);
}

TEST(FixedStepClockTest, PausedTimeIsNotOwedAfterwards) {
    FixedStepClock clock;
    clock.Advance(kStep * 0.5);
    clock.SetPaused(true);
    EXPECT_EQ(clock.Advance(1.0), 0);
    clock.SetPaused(false);
    // The half step from before the pause is dropped as well, or 0.5 + 0.5 would give a step here.
    // The next 0.6 makes 1.1, so one.
    EXPECT_EQ(clock.Advance(kStep * 0.5), 0);
    EXPECT_EQ(clock.Advance(kStep * 0.6), 1);
}

}  // namespace
