#include "engine/render/trail_renderer.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/runtime.h"
#include "engine/render/render_world.h"

namespace engine {
namespace {

struct TrailTest : ::testing::Test {
    Runtime rt;
    TrailRenderer* trail = nullptr;
    void SetUp() override {
        rt.AddSystem(std::make_unique<RenderSystem>());
        trail = CreateObject("Arrow")->AddComponent<TrailRenderer>();
        trail->time = 0.25f;
        trail->minVertexDistance = 0.1f;
    }
    void MoveFrames(int n, glm::vec3 step) {
        for (int i = 0; i < n; ++i) {
            trail->transform().localPosition += step;
            rt.Step();
        }
    }
};

TEST_F(TrailTest, RecordsAMovingObjectAndForgetsOldPoints) {
    MoveFrames(10, {0.5f, 0.0f, 0.0f});
    EXPECT_GE(trail->positionCount(), 9);
    EXPECT_EQ(trail->points().back().position, trail->transform().position());
    // Standing still: everything older than `time` drops off, the head stays.
    rt.StepSeconds(0.5);
    EXPECT_EQ(trail->positionCount(), 1);
}

TEST_F(TrailTest, SmallMovesSlideTheHeadInsteadOfAddingPoints) {
    MoveFrames(1, {1.0f, 0.0f, 0.0f});
    MoveFrames(5, {0.01f, 0.0f, 0.0f});
    EXPECT_LE(trail->positionCount(), 3);
    EXPECT_EQ(trail->points().back().position, trail->transform().position());
}

TEST_F(TrailTest, ClearAndReuseStartFresh) {
    MoveFrames(5, {1.0f, 0.0f, 0.0f});
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    MoveFrames(3, {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(trail->positionCount(), 3);
    // A pooled projectile that is hidden and shown elsewhere draws no streak from before.
    trail->gameObject().SetActive(false);
    trail->transform().localPosition = {50, 50, 0};
    trail->gameObject().SetActive(true);
    EXPECT_EQ(trail->positionCount(), 0);
    rt.Step();
    EXPECT_EQ(trail->positionCount(), 1);
}

TEST_F(TrailTest, NotEmittingRecordsNothingNew) {
    trail->emitting = false;
    MoveFrames(5, {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(trail->positionCount(), 0);
}

}  // namespace
}  // namespace engine
