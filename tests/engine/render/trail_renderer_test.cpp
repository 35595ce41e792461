#include "engine/render/trail_renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_world.h"
#include "engine/render/sprite_renderer.h"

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

// The step advances the trails and particle systems it keeps apart from the other renderers;
// the list follows them as they come and go between sprites coming and going too.
TEST_F(TrailTest, EveryEnabledTrailAndEmitterAdvancesAmongManySprites) {
    std::vector<TrailRenderer*> trails{trail};
    std::vector<SpriteRenderer*> sprites;
    for (int i = 0; i < 4; ++i) {
        trails.push_back(CreateObject("Trail")->AddComponent<TrailRenderer>());
        sprites.push_back(CreateObject("Sprite")->AddComponent<SpriteRenderer>());
    }
    auto* fx = CreateObject("Sparks")->AddComponent<ParticleSystem>();
    fx->rateOverTime = 60.0f;
    fx->loop = true;
    sprites[1]->SetEnabled(false);
    trails[1]->SetEnabled(false);  // from the middle of the list
    sprites[3]->gameObject().SetActive(false);
    trails[4]->gameObject().SetActive(false);
    trails[4]->gameObject().SetActive(true);
    rt.Step();
    for (size_t i = 0; i < trails.size(); ++i)
        EXPECT_EQ(trails[i]->positionCount(), i == 1 ? 0 : 1) << i;
    EXPECT_GT(fx->particleCount(), 0);
    trails[1]->SetEnabled(true);
    fx->SetEnabled(false);
    rt.Step();
    for (TrailRenderer* t : trails)
        EXPECT_EQ(t->positionCount(), 1);
    EXPECT_EQ(fx->particleCount(), 0);
    EXPECT_EQ(RenderWorld::Get().stats().trails, 5);
    EXPECT_EQ(RenderWorld::Get().stats().sprites, 2);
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
