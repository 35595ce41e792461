/*
 * Drives NavAgent components through a running Runtime and checks that the component, its
 * transform and the shared NavWorld agree. The fixture installs navigation, loads a scene and
 * spawns agents; the tests then set fields or give orders and read the result from the transform
 * or the world. Plain fields such as speed are checked in the world after a step or a re-enable,
 * while calls such as SetDestination answer at once.
 */
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/nav/nav_agent.h"

using namespace engine;

namespace {
struct NavAgentFixture : ::testing::Test {
    Runtime rt;
    Scene* scene = nullptr;
    void SetUp() override {
        NavSystem::Install(rt).SetWalkableArea(NavMesh::Rectangle({-20, -20}, {20, 20}, {}));
        rt.scenes.Register(0, "T", [](Scene&) {});
        rt.scenes.LoadScene(0);
        rt.Step();
        // Read only after a step, so the fixture does not rely on LoadScene taking effect at once.
        scene = rt.scenes.activeScene();
    }
    NavAgent* Spawn(glm::vec3 at) {
        GameObject* go = scene->CreateObject("Agent");
        // Placed before the component is added, because the agent joins the world without waiting
        // for a step.
        go->transform().localPosition = at;
        return go->AddComponent<NavAgent>();
    }
};
}  // namespace

TEST_F(NavAgentFixture, AgentMovesItsTransformToTheDestinationAndKeepsZ) {
    NavAgent* a = Spawn({0, 0, 0.5f});
    a->speed = 5;
    a->stoppingDistance = 0.5f;
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    rt.StepSeconds(4);
    glm::vec3 p = a->transform().position();
    // Goal at 10 less the stopping distance of 0.5; four seconds at speed 5 leave ample time to
    // arrive.
    EXPECT_NEAR(p.x, 9.5f, 0.3f);
    EXPECT_FLOAT_EQ(p.z, 0.5f);
    EXPECT_LT(glm::length(a->velocity()), 0.1f);
}

TEST_F(NavAgentFixture, TransformMovedByGameCodeIsFollowedAndStopHolds) {
    NavAgent* a = Spawn({0, 0, 0});
    a->SetDestination({10, 0, 0});
    rt.StepFrames(10);
    a->transform().SetPosition({0, 5, 0});  // a knockback
    rt.Step();
    // The tolerance leaves room for the one step walked towards the goal from the new spot.
    EXPECT_NEAR(a->transform().position().y, 5.0f, 0.2f);
    a->SetStopped(true);
    glm::vec3 before = a->transform().position();
    rt.StepFrames(30);
    EXPECT_EQ(a->transform().position(), before);
    a->SetStopped(false);
    rt.StepSeconds(5);
    // No new order was given, so arriving shows the destination outlived the stop.
    EXPECT_NEAR(a->transform().position().x, 10.0f, 0.3f);
}

TEST_F(NavAgentFixture, DisabledAgentLeavesTheWorldAndWarpPlacesOnTheArea) {
    NavAgent* a = Spawn({0, 0, 0});
    EXPECT_EQ(NavSystem::Get()->world().AgentCount(), 1);
    a->gameObject().SetActive(false);
    EXPECT_EQ(NavSystem::Get()->world().AgentCount(), 0);
    EXPECT_FALSE(a->SetDestination({1, 1, 0}));
    a->gameObject().SetActive(true);
    EXPECT_TRUE(a->Warp({3, 4, 0}));
    EXPECT_NEAR(a->transform().position().x, 3, 1e-4);
    EXPECT_TRUE(a->isOnNavMesh());
    auto sample = NavSystem::Get()->SamplePosition({25, 0}, 10);
    ASSERT_TRUE(sample);
    // (25, 0) lies 5 outside the edge at x = 20, within the reach of 10.
    EXPECT_NEAR(sample->x, 20, 1e-4);
}

TEST_F(NavAgentFixture, SettingsReachTheWorldWhoeverChangedThemLast) {
    NavAgent* a = Spawn({0, 0, 0});
    NavWorld& world = NavSystem::Get()->world();
    a->speed = 2.0f;
    rt.Step();
    EXPECT_EQ(world.Speed(a->id()), 2.0f);
    // Changed in the world behind the component's back: the component's value wins again.
    world.SetSpeed(a->id(), 7.0f);
    world.SetRadius(a->id(), 0.0f);
    rt.Step();
    EXPECT_EQ(world.Speed(a->id()), 2.0f);
    // The test never sets a radius on the component, so 0.5 is its default being restored.
    EXPECT_EQ(world.Radius(a->id()), 0.5f);
    a->stoppingDistance = 1.25f;
    a->autoBraking = false;
    rt.Step();
    EXPECT_EQ(world.StoppingDistance(a->id()), 1.25f);
    EXPECT_FALSE(world.AutoBraking(a->id()));
    // Disabled and enabled again it is a new agent, which gets every setting.
    a->SetEnabled(false);
    a->SetEnabled(true);
    // No step runs after enabling, so the settings must be applied by the enable itself.
    EXPECT_EQ(world.Speed(a->id()), 2.0f);
    EXPECT_EQ(world.StoppingDistance(a->id()), 1.25f);
    EXPECT_FALSE(world.AutoBraking(a->id()));
}

TEST_F(NavAgentFixture, AnotherCurrentRuntimeIsNotTheAgentsWorld) {
    NavAgent* a = Spawn({0, 0, 0});
    ASSERT_TRUE(a->isOnNavMesh());
    {
        Runtime other;  // current while it lives, without navigation of its own
        EXPECT_FALSE(a->isOnNavMesh());
        EXPECT_FALSE(a->SetDestination({5, 0, 0}));
    }
    // With the inner runtime destroyed, the fixture's is current again and the agent still has its
    // place.
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(a->SetDestination({5, 0, 0}));
}
