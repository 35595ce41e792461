/*
 * Runs particle systems through the runtime's steps and checks what they emit, when they count as
 * playing, emitting or alive, and how their particles move and fade. A system starts by itself
 * when its object becomes active, but its particles appear and age as the runtime steps, so the
 * tests step before counting. Tests that change settings after that start stop and clear the
 * system first, then play it again.
 */
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/runtime.h"
#include "engine/render/render_world.h"

namespace engine {
namespace {

struct ParticleTest : ::testing::Test {
    Runtime rt;
    void SetUp() override { rt.AddSystem(std::make_unique<RenderSystem>()); }

    // Builds a one-shot effect: no steady rate, one burst of count at time 0, and equal minimum
    // and maximum lifetime so the particles die together. The emission cycle lasts 0.5 s whatever
    // the lifetime, so a system can be past emitting yet still playing.
    ParticleSystem* Burst(int count, float lifetime, const char* name = "Fx",
                          Transform* parent = nullptr) {
        GameObject* go = CreateObject(name, parent);
        go->SetActive(false);  // configure before it wakes and plays
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->rateOverTime = 0.0f;
        ps->bursts = {{0.0f, count}};
        ps->startLifetimeMin = ps->startLifetimeMax = lifetime;
        ps->duration = 0.5f;
        go->SetActive(true);
        return ps;
    }
};

TEST_F(ParticleTest, BurstEmitsItsCountThenStopsPlayingWhenTheLastParticleDies) {
    ParticleSystem* ps = Burst(12, 1.0f);
    EXPECT_TRUE(ps->isPlaying());
    rt.Step();
    EXPECT_EQ(ps->particleCount(), 12);
    rt.StepSeconds(0.75);  // past the emission cycle, particles alive
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 12);
    // 0.75 + 0.3 = 1.05 s, just beyond the 1 s lifetime.
    rt.StepSeconds(0.3);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleTest, SameSeedGivesTheSameParticles) {
    ParticleSystem* a = Burst(20, 2.0f, "A");
    ParticleSystem* b = Burst(20, 2.0f, "B");
    for (ParticleSystem* ps : {a, b}) {
        // Burst() has already started both systems, so they are reset before the seed and ranges
        // change. The positions are later compared for exact equality, which needs identical
        // settings and the same number of steps.
        ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
        ps->randomSeed = 77;
        ps->shapeRadius = 1.0f;
        ps->startSpeedMin = 1.0f;
        ps->startSpeedMax = 9.0f;
        ps->gravity = {0.0f, -9.81f, 0.0f};
    }
    a->Play();
    b->Play();
    rt.StepFrames(30);
    ASSERT_EQ(a->particleCount(), 20);
    ASSERT_EQ(b->particleCount(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);
    // The game's random stream is untouched by effects.
    Rng fresh(123);
    // Both generators start from 123. If emitting the burst below drew from the shared stream, the
    // next Range would differ from that of fresh.
    Random::Seed(123);
    Burst(5, 1.0f, "C");
    rt.Step();
    EXPECT_EQ(Random::Range(0, 1000000), fresh.Range(0, 1000000));
}

TEST_F(ParticleTest, StopLetsParticlesFinishUnlessAskedToClear) {
    ParticleSystem* ps = Burst(8, 1.0f);
    rt.Step();
    ps->Stop();
    // Playing and alive part ways here: a stopped system is no longer playing, yet lives while its
    // particles do.
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->IsAlive());
    rt.Step();
    EXPECT_EQ(ps->particleCount(), 8);
    ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Restart();
    rt.Step();
    EXPECT_EQ(ps->particleCount(), 8);
    // Unlike a stop, Clear drops the particles and leaves the system playing.
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleTest, ControlsReachChildSystems) {
    ParticleSystem* parent = Burst(3, 1.0f, "Parent");
    ParticleSystem* child = Burst(4, 1.0f, "Child", &parent->transform());
    rt.Step();
    parent->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(child->isPlaying());
    EXPECT_EQ(child->particleCount(), 0);
    parent->Play(false);
    EXPECT_FALSE(child->isPlaying());
    // The first argument says whether children are included. The parent alone is reset here, so
    // the Play() below starts both systems from a stopped state.
    parent->Stop(false, ParticleStopBehavior::StopEmittingAndClear);
    parent->Play();
    rt.Step();
    EXPECT_EQ(parent->particleCount(), 3);
    EXPECT_EQ(child->particleCount(), 4);
    parent->Stop(false, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(parent->IsAlive(true));  // the child still has particles
    EXPECT_FALSE(parent->IsAlive(false));
}

TEST_F(ParticleTest, RateEmitsOverTimeUpToTheCapAndLoops) {
    GameObject* go = CreateObject("Rain");
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->rateOverTime = 30.0f;
    ps->loop = true;
    ps->duration = 0.25f;
    ps->startLifetimeMin = ps->startLifetimeMax = 10.0f;
    ps->maxParticles = 40;
    go->SetActive(true);
    rt.StepSeconds(1.0);
    // 30 per second for one second, give or take one for frame timing. The 10 s lifetime keeps any
    // from dying, so the next second would reach 60 without the cap of 40.
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    EXPECT_TRUE(ps->isEmitting());  // looping keeps going past the cycle
    rt.StepSeconds(1.0);
    EXPECT_EQ(ps->particleCount(), 40);
}

TEST_F(ParticleTest, ReEnablingAPooledEffectPlaysItAgain) {
    ParticleSystem* ps = Burst(6, 0.2f);
    rt.StepSeconds(1.0);
    EXPECT_FALSE(ps->isPlaying());
    // No Play call is needed: switching the object off and on starts the finished effect over with
    // a full burst.
    ps->gameObject().SetActive(false);
    ps->gameObject().SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    rt.Step();
    EXPECT_EQ(ps->particleCount(), 6);
}

TEST_F(ParticleTest, ParticlesMoveWithGravityAndFadeOverLifetime) {
    ParticleSystem* ps = Burst(1, 1.0f);
    ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    ps->startSpeedMin = ps->startSpeedMax = 0.0f;
    ps->gravity = {0.0f, -10.0f, 0.0f};
    ps->colorOverLifetime = true;
    ps->colorStart = glm::vec4(1.0f);
    ps->colorEnd = glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
    ps->endSizeMultiplier = 0.0f;
    ps->Play();
    rt.StepSeconds(0.5);
    ASSERT_EQ(ps->particleCount(), 1);
    const Particle& p = ps->particles()[0];
    // Starting at rest, the fall is 10 * 0.5 * 0.5 / 2 = 1.25; the bounds leave room for the error
    // of stepwise integration.
    EXPECT_LT(p.position.y, -1.0f);  // roughly -1.25 after half a second
    EXPECT_GT(p.position.y, -1.5f);
    // With a 1 s lifetime the age is also the fraction of life spent, so alpha and size both run
    // from 1 to 0 as 1 - age. The size check relies on the default start size being 1.
    EXPECT_NEAR(ps->ParticleColor(p).w, 1.0f - p.age, 1e-4);
    EXPECT_NEAR(ps->ParticleSize(p), 1.0f - p.age, 1e-4);
}

}  // namespace
}  // namespace engine
