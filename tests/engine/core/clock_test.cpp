/*
 * Checks the free clock functions, which read whichever Runtime is current, and what a paused
 * Runtime still does in a step. Components are added between steps, so their first Update comes
 * with the step that follows. Expected values rest on a fixed step of 1/60 s, multiplied by the
 * time scale for the scaled clock.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/tween/tween_system.h"

using namespace engine;

namespace {

// What a component sees of the clock from inside its Update.
struct ClockReader : Component {
    std::vector<float> deltas;
    std::vector<uint64_t> frames;
    void Update() override {
        deltas.push_back(DeltaTime());
        frames.push_back(FrameCount());
    }
};

}  // namespace

TEST(ClockShorthands, WithoutARuntimeNothingMoves) {
    // The fallback values below hold just while no Runtime is alive, so one left over from
    // elsewhere must stop the test.
    ASSERT_EQ(Runtime::Current(), nullptr);
    EXPECT_EQ(DeltaTime(), 0.0f);
    EXPECT_EQ(UnscaledDeltaTime(), 0.0f);
    EXPECT_EQ(GameTime(), 0.0);
    EXPECT_EQ(UnscaledGameTime(), 0.0);
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_EQ(FrameCount(), 0u);
}

TEST(ClockShorthands, ReadTheCurrentRuntimeScaledAndUnscaled) {
    Runtime outer;
    outer.time.SetTimeScale(0.5f);
    outer.StepFrames(3);
    // Half of 1/60 s; over three steps the scaled clock reaches 3/120 s and the unscaled one 3/60
    // s.
    EXPECT_FLOAT_EQ(DeltaTime(), 1.0f / 120.0f);
    EXPECT_FLOAT_EQ(UnscaledDeltaTime(), 1.0f / 60.0f);
    EXPECT_DOUBLE_EQ(GameTime(), 3.0 / 120.0);
    EXPECT_DOUBLE_EQ(UnscaledGameTime(), 3.0 / 60.0);
    EXPECT_EQ(TimeScale(), 0.5f);
    EXPECT_EQ(FrameCount(), 3u);
    {
        // A runtime made later is the current one until it goes.
        Runtime inner;
        EXPECT_EQ(DeltaTime(), 0.0f);
        EXPECT_EQ(TimeScale(), 1.0f);
        EXPECT_EQ(FrameCount(), 0u);
    }
    EXPECT_EQ(FrameCount(), 3u);
    EXPECT_EQ(TimeScale(), 0.5f);
}

TEST(ClockShorthands, AComponentSeesTheDeltaOfTheFrameItRunsIn) {
    Runtime rt;
    rt.scenes.Register(0, "Main", [](Scene&) {});
    rt.scenes.LoadScene(0);
    // Uses up frame 1 before the reader exists, which is why its first recorded frame is 2.
    rt.Step();
    auto* reader = CreateObject("reader")->AddComponent<ClockReader>();
    rt.Step();
    rt.time.SetTimeScale(0.0f);  // paused: the scaled delta is zero, frames still count
    rt.Step();
    rt.time.SetTimeScale(2.0f);
    rt.Step();
    ASSERT_EQ(reader->deltas.size(), 3u);
    EXPECT_FLOAT_EQ(reader->deltas[0], 1.0f / 60.0f);
    EXPECT_EQ(reader->deltas[1], 0.0f);
    EXPECT_FLOAT_EQ(reader->deltas[2], 2.0f / 60.0f);
    EXPECT_EQ(reader->frames, (std::vector<uint64_t>{2, 3, 4}));
}

// A paused runtime answers input and nothing else: no update, routine, tween or clock moves,
// the end of the frame still runs, and the game goes on from where it stopped.
TEST(RuntimePause, PausedStepsReadInputButMoveNothing) {
    Runtime rt;
    auto* input = rt.AddSystem(std::make_unique<InputSystem>());
    rt.AddSystem(std::make_unique<TweenSystem>());
    rt.scenes.Register(0, "Main", [](Scene&) {});
    rt.scenes.LoadScene(0);
    rt.Step();
    auto* reader = CreateObject("reader")->AddComponent<ClockReader>();
    int fired = 0;
    // 0.1 s is six frames. One step runs before the pause and six after it, while the 30 paused
    // steps would be far more than enough if they counted.
    reader->Invoke(0.1f, [&] { ++fired; });
    float tweened = 0.0f;
    Tweens().To<float>([&] { return tweened; }, [&](float v) { tweened = v; }, 1.0f, 1.0f);
    rt.Step();
    const uint64_t frame = rt.time.frameCount();
    const double time = rt.time.time();
    const size_t updates = reader->deltas.size();
    const float tweenAt = tweened;

    int pausedSteps = 0, escapes = 0;
    rt.pausedStep.Subscribe([&] {
        ++pausedSteps;
        escapes += Input::GetKeyDown(Key::Escape) ? 1 : 0;
    });
    rt.SetPaused(true);
    GameObject* doomed = CreateObject("doomed");
    // Destruction waits for the end of the frame, so the object disappears only if paused steps
    // still get that far.
    Destroy(doomed);
    input->InjectKey(Key::Escape, true);
    rt.StepFrames(30);
    EXPECT_EQ(pausedSteps, 30);
    // The key goes down once. If input did not move on between paused steps, the same press would
    // be seen again in later ones.
    EXPECT_EQ(escapes, 1) << "input still ticks";
    EXPECT_EQ(rt.time.frameCount(), frame);
    EXPECT_EQ(rt.time.time(), time);
    EXPECT_EQ(reader->deltas.size(), updates);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(tweened, tweenAt);
    EXPECT_EQ(rt.scenes.activeScene()->Find("doomed"), nullptr) << "the end of frame ran";

    rt.SetPaused(false);
    rt.StepFrames(6);
    EXPECT_EQ(rt.time.frameCount(), frame + 6);
    EXPECT_EQ(fired, 1);
    EXPECT_GT(tweened, tweenAt);
    EXPECT_EQ(pausedSteps, 30);
}
