#include <gtest/gtest.h>

#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"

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
