/*
 * Checks how a clock turns uneven frame times into whole steps of a sixtieth of a second, and how
 * the real-time loop uses it. Advance takes the seconds of one frame, banks what does not fill a
 * step and returns how many steps to run, so the calls within a test build on each other. The last
 * test drives a Runtime through the same clock and checks the game's own frame count and time.
 */
#include <gtest/gtest.h>

#include "engine/core/fixed_step_clock.h"

namespace {

using engine::FixedStepClock;
constexpr double kStep = 1.0 / 60.0;

TEST(FixedStepClockTest, OddFrameRatesAddUpToSixtyStepsASecond) {
    for (double hz : {30.0, 59.94, 75.0, 144.0, 240.0}) {
        FixedStepClock clock;
        int steps = 0;
        for (int i = 0; i < static_cast<int>(hz * 10); ++i)
            steps += clock.Advance(1.0 / hz);
        // One step of slack for time still banked at the end: 59.94 Hz gives 599 frames, about
        // 9.993 s or 599.6 steps.
        EXPECT_NEAR(steps, 600, 1) << hz << " Hz";
    }
}

TEST(FixedStepClockTest, SpeedRunsMoreStepsNotLongerOnes) {
    FixedStepClock clock;
    clock.SetSpeed(3.0);
    EXPECT_EQ(clock.Advance(kStep), 3);
    EXPECT_DOUBLE_EQ(clock.step(), kStep);
    clock.SetSpeed(0.5);
    // Each call banks half a step, so the pair makes one; which call returns it is left open.
    EXPECT_EQ(clock.Advance(kStep) + clock.Advance(kStep), 1);
}

TEST(FixedStepClockTest, AStallCatchesUpAFewStepsAndForgetsTheRest) {
    FixedStepClock clock;
    EXPECT_EQ(clock.Advance(2.0), FixedStepClock::kMaxCatchUpSteps);
    EXPECT_LT(clock.accumulator(), kStep);
    EXPECT_EQ(clock.Advance(kStep), 1);  // back to normal at once: no spiral
    clock.SetSpeed(4.0);
    EXPECT_EQ(clock.Advance(2.0), 4 * FixedStepClock::kMaxCatchUpSteps);
}

TEST(FixedStepClockTest, PausedTimeIsNotOwedAfterwards) {
    FixedStepClock clock;
    clock.Advance(kStep * 0.5);
    clock.SetPaused(true);
    EXPECT_EQ(clock.Advance(1.0), 0);
    clock.SetPaused(false);
    // Half a step before the pause and half after would make one; 0 shows that the earlier half
    // was dropped too.
    EXPECT_EQ(clock.Advance(kStep * 0.5), 0);
    EXPECT_EQ(clock.Advance(kStep * 0.6), 1);
}

}  // namespace

namespace {

// The one frame loop of the window and of the headless real-time mode.
TEST(StepForRealTime, RunsTheGamesSpeedAndOneInputStepWhilePaused) {
    engine::Runtime rt;
    FixedStepClock clock;
    EXPECT_EQ(engine::StepForRealTime(rt, clock, kStep), 1);
    rt.time.playbackSpeed = 3.0;
    EXPECT_EQ(engine::StepForRealTime(rt, clock, kStep), 3);
    EXPECT_EQ(rt.time.frameCount(), 4u);
    EXPECT_NEAR(rt.time.time(), 4 * kStep, 1e-12) << "three steps, each of the same length";
    rt.SetPaused(true);
    // The returned 1 is the input step; the game's frame count stays at 1 + 3 = 4.
    EXPECT_EQ(engine::StepForRealTime(rt, clock, 1.0), 1);
    EXPECT_EQ(rt.time.frameCount(), 4u);
    rt.SetPaused(false);
    rt.time.playbackSpeed = 1.0;
    EXPECT_EQ(engine::StepForRealTime(rt, clock, kStep * 0.5), 0) << "no time owed from the pause";
    EXPECT_EQ(engine::StepForRealTime(rt, clock, kStep * 0.6), 1);
}

}  // namespace
