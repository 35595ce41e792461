/*
 * Checks on which frame a waiting routine resumes, and what stops it. Host routines record the
 * frame count at which they wake in marks, and the tests compare that with the frame at which they
 * were started. One step is a sixtieth of a second of real time; game time also follows the time
 * scale. Routines belong to the component that started them and end when it is disabled or
 * destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/routine.h"
#include "engine/core/runtime.h"

using namespace engine;

namespace {

// marks is in order of waking, not of starting, which the test with two clocks relies on.
struct Host : Component {
    std::vector<uint64_t> marks;
    Routine Wait(double s) {
        co_await WaitSeconds(s);
        marks.push_back(Runtime::Get().time.frameCount());
    }
    Routine Frames() {
        for (int i = 0; i < 3; ++i) {
            co_await NextFrame();
            marks.push_back(Runtime::Get().time.frameCount());
        }
    }
    Routine Realtime() {
        co_await WaitRealtime(0.5);
        marks.push_back(Runtime::Get().time.frameCount());
    }
    bool flag = false;
    Routine Until() {
        co_await WaitUntil([this] { return flag; });
        marks.push_back(Runtime::Get().time.frameCount());
    }
};

struct RoutineFixture : ::testing::Test {
    Runtime rt;
    Host* host = nullptr;
    void SetUp() override {
        rt.scenes.Register(0, "T", [](Scene&) {});
        rt.scenes.LoadScene(0);
        rt.Step();
        // The host is added after the first step, so tests begin with no marks and with a settled
        // scene.
        host = rt.scenes.activeScene()->CreateObject("H")->AddComponent<Host>();
    }
    uint64_t Frame() const { return rt.time.frameCount(); }
};

}  // namespace

TEST_F(RoutineFixture, OneSecondWaitResumesOnExactlyTheSixtiethStep) {
    uint64_t start = Frame();
    host->StartRoutine(host->Wait(1.0));
    rt.StepFrames(59);
    EXPECT_TRUE(host->marks.empty());
    rt.Step();
    ASSERT_EQ(host->marks.size(), 1u);
    EXPECT_EQ(host->marks[0], start + 60);
}

TEST_F(RoutineFixture, WaitsFollowGameTimeOrRealTime) {
    rt.time.SetTimeScale(0.5f);
    uint64_t start = Frame();
    host->StartRoutine(host->Wait(0.5));
    host->StartRoutine(host->Realtime());
    rt.StepFrames(60);
    ASSERT_EQ(host->marks.size(), 2u);
    // Realtime was started second but wakes first: 0.5 s of real time is 30 steps, while 0.5 s of
    // game time at half speed takes 60.
    EXPECT_EQ(host->marks[0], start + 30);  // real time ignores the scale
    EXPECT_EQ(host->marks[1], start + 60);
}

TEST_F(RoutineFixture, NextFrameAndWaitUntil) {
    uint64_t start = Frame();
    host->StartRoutine(host->Frames());
    rt.StepFrames(5);
    // Each NextFrame costs exactly one step, and the two steps left over add nothing because the
    // loop has ended.
    EXPECT_EQ(host->marks, (std::vector<uint64_t>{start + 1, start + 2, start + 3}));
    host->marks.clear();
    host->StartRoutine(host->Until());
    rt.StepFrames(3);
    EXPECT_TRUE(host->marks.empty());
    // The condition is polled as the game steps, so setting the flag takes effect in the next
    // step.
    host->flag = true;
    rt.Step();
    EXPECT_EQ(host->marks.size(), 1u);
}

TEST_F(RoutineFixture, StopAllRoutinesAndDisableStopOwnedRoutines) {
    host->StartRoutine(host->Wait(0.1));
    host->StartRoutine(host->Wait(0.2));
    EXPECT_EQ(rt.routines.Count(), 2u);
    host->StopAllRoutines();
    EXPECT_EQ(rt.routines.Count(), 0u);
    host->StartRoutine(host->Wait(0.1));
    host->SetEnabled(false);
    rt.StepFrames(20);
    EXPECT_TRUE(host->marks.empty());
    // A disabled component cannot start routines.
    EXPECT_FALSE(host->StartRoutine(host->Wait(0.1)));
    // The refused routine must not stay behind in the count either.
    EXPECT_EQ(rt.routines.Count(), 0u);
}

TEST_F(RoutineFixture, DestroyingTheOwnerStopsItsRoutinesAndInvoke) {
    int hits = 0;
    host->Invoke(0.5f, [&] { ++hits; });
    host->StartRoutine(host->Wait(0.5));
    // Destruction is deferred, but it completes long before the 30 steps both waits need.
    Destroy(&host->gameObject());
    rt.StepFrames(60);
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(rt.routines.Count(), 0u);
}

namespace {
// Stops the very routine that is running, so its frame must stay alive until control returns at
// the next co_await.
Routine StopsItself(Host* h, int* after) {
    co_await NextFrame();
    h->StopAllRoutines();
    ++*after;  // runs on until its next wait, then never again
    co_await NextFrame();
    ++*after;
}
}  // namespace

TEST_F(RoutineFixture, RoutineStoppingItsOwnerMidTickIsSafe) {
    int after = 0;
    host->StartRoutine(StopsItself(host, &after));
    rt.StepFrames(5);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(rt.routines.Count(), 0u);
}
