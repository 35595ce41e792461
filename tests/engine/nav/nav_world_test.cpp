#include "engine/nav/nav_world.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace engine {
namespace {

constexpr float kDt = 1.f / 60.f;

NavMesh OpenField() {
    return NavMesh::Rectangle({-20.f, -20.f}, {20.f, 20.f});
}

struct Trip {
    glm::vec2 from, to;
};

// Sends one agent per trip, runs until all arrive (or time runs out) and records the closest
// any two positive-radius agents came to each other, relative to the sum of their radii.
struct CrowdRun {
    std::vector<AgentId> ids;
    float worstOverlapRatio = std::numeric_limits<float>::infinity();
    int stepsTaken = 0;
    bool allArrived = false;
};

CrowdRun RunTrips(NavWorld& world, const std::vector<Trip>& trips, float radius, int maxSteps,
                  float arriveWithin = 0.05f) {
    CrowdRun run;
    NavAgentParams params;
    params.radius = radius;
    for (const Trip& t : trips) {
        run.ids.push_back(world.AddAgent(t.from, params));
        EXPECT_TRUE(world.SetDestination(run.ids.back(), t.to));
    }
    for (int s = 0; s < maxSteps; ++s) {
        world.Step(kDt);
        ++run.stepsTaken;
        for (std::size_t i = 0; i < run.ids.size(); ++i) {
            EXPECT_TRUE(world.Mesh().IsOnWalkable(world.Position(run.ids[i])));
            for (std::size_t j = i + 1; j < run.ids.size(); ++j) {
                const float d =
                    glm::distance(world.Position(run.ids[i]), world.Position(run.ids[j]));
                run.worstOverlapRatio = std::min(run.worstOverlapRatio, d / (2.f * radius));
            }
        }
        run.allArrived = true;
        for (std::size_t i = 0; i < run.ids.size(); ++i)
            run.allArrived &=
                glm::distance(world.Position(run.ids[i]), trips[i].to) <= arriveWithin &&
                glm::length(world.Velocity(run.ids[i])) < 1e-3f;
        if (run.allArrived) break;
    }
    return run;
}

TEST(NavWorld, AgentAcceleratesCruisesAndBrakesToItsDestination) {
    NavWorld world(OpenField());
    NavAgentParams params;
    params.speed = 4.f;
    params.acceleration = 10.f;
    const AgentId id = world.AddAgent({-10.f, 0.f}, params);
    ASSERT_TRUE(world.SetDestination(id, {10.f, 5.f}));
    EXPECT_TRUE(world.HasPath(id));
    EXPECT_NEAR(world.RemainingDistance(id), std::sqrt(425.f), 1e-4f);

    glm::vec2 prevVel(0.f);
    float topSpeed = 0.f;
    int steps = 0;
    while (steps < 600 &&
           (world.RemainingDistance(id) > 1e-3f || glm::length(world.Velocity(id)) > 0.f)) {
        world.Step(kDt);
        ++steps;
        const glm::vec2 v = world.Velocity(id);
        ASSERT_LE(glm::length(v - prevVel), params.acceleration * kDt * 1.001f);
        ASSERT_LE(glm::length(v), params.speed * 1.0001f);
        topSpeed = std::max(topSpeed, glm::length(v));
        prevVel = v;
    }
    EXPECT_NEAR(topSpeed, params.speed, 1e-3f);
    EXPECT_LT(glm::distance(world.Position(id), glm::vec2(10.f, 5.f)), 0.02f);
    EXPECT_EQ(world.Velocity(id), glm::vec2(0.f));
    // 20.6 units at 4 per second plus the speed-up and braking ramps.
    EXPECT_NEAR(steps * kDt, std::sqrt(425.f) / 4.f + 0.4f, 0.25f);
    EXPECT_TRUE(world.HasPath(id));
}

TEST(NavWorld, StopsAtTheStoppingDistance) {
    for (float stopAt : {0.f, 1.5f, 4.f}) {
        for (bool braking : {true, false}) {
            NavWorld world(OpenField());
            NavAgentParams params;
            params.stoppingDistance = stopAt;
            params.autoBraking = braking;
            const AgentId id = world.AddAgent({-15.f, 0.f}, params);
            world.SetDestination(id, {10.f, 0.f});
            for (int s = 0; s < 900; ++s)
                world.Step(kDt);
            EXPECT_EQ(world.Velocity(id), glm::vec2(0.f));
            const float left = 10.f - world.Position(id).x;
            // With braking it stops at the edge of the zone; without, it coasts in a little.
            if (braking)
                EXPECT_NEAR(left, stopAt, 0.05f) << stopAt;
            else
                EXPECT_TRUE(left <= stopAt && left > stopAt - 1.f) << stopAt << " " << left;
        }
    }
}

TEST(NavWorld, StoppedAgentHoldsStillAndResumes) {
    NavWorld world(OpenField());
    const AgentId id = world.AddAgent({-10.f, 0.f});
    world.SetDestination(id, {10.f, 0.f});
    for (int s = 0; s < 60; ++s)
        world.Step(kDt);
    const glm::vec2 held = world.Position(id);
    ASSERT_GT(held.x, -9.f);
    world.SetStopped(id, true);
    EXPECT_TRUE(world.IsStopped(id));
    EXPECT_EQ(world.Velocity(id), glm::vec2(0.f));
    for (int s = 0; s < 120; ++s) {
        world.Step(kDt);
        ASSERT_EQ(world.Position(id), held);
        ASSERT_EQ(world.Velocity(id), glm::vec2(0.f));
    }
    EXPECT_TRUE(world.HasPath(id));  // the order is kept while stopped
    world.SetStopped(id, false);
    for (int s = 0; s < 600; ++s)
        world.Step(kDt);
    EXPECT_LT(glm::distance(world.Position(id), glm::vec2(10.f, 0.f)), 0.02f);
}

TEST(NavWorld, CrossingAgentsAvoidEachOtherAndArrive) {
    struct Case {
        const char* name;
        std::vector<Trip> trips;
    } cases[] = {
        {"head-on", {{{-8, 0}, {8, 0}}, {{8, 0}, {-8, 0}}}},
        {"slightly off", {{{-8, 0.1f}, {8, 0.1f}}, {{8, -0.1f}, {-8, -0.1f}}}},
        {"crossing", {{{-8, 0}, {8, 0}}, {{0, -8}, {0, 8}}}},
        {"four ways", {{{-8, 0}, {8, 0}}, {{8, 0}, {-8, 0}}, {{0, -8}, {0, 8}}, {{0, 8}, {0, -8}}}},
        {"same lane", {{{-8, 0}, {8, 0}}, {{-6, 0}, {6, 0}}}},
        {"swap places", {{{-1, 0}, {1, 0}}, {{1, 0}, {-1, 0}}}},
    };
    for (const Case& c : cases) {
        NavWorld world(OpenField());
        const CrowdRun run = RunTrips(world, c.trips, 0.5f, 60 * 30);
        EXPECT_TRUE(run.allArrived) << c.name;
        EXPECT_GT(run.worstOverlapRatio, 0.5f) << c.name;
    }
}

TEST(NavWorld, AgentWalksAroundAWallToTheFarSide) {
    // A wall splits the field except for a gap at the top.
    NavWorld world(
        NavMesh::Rectangle({0, 0}, {40, 20}, {{{19, -1}, {21, -1}, {21, 16}, {19, 16}}}));
    const AgentId id = world.AddAgent({5, 5});
    ASSERT_TRUE(world.SetDestination(id, {35, 5}));
    EXPECT_EQ(world.GetPathStatus(id), PathStatus::Complete);
    EXPECT_EQ(world.PathCorners(id).size(), 3u);
    EXPECT_GT(world.RemainingDistance(id), 30.f);
    float lastRemaining = world.RemainingDistance(id);
    for (int s = 0; s < 60 * 20; ++s) {
        world.Step(kDt);
        ASSERT_TRUE(world.Mesh().IsOnWalkable(world.Position(id)));
        ASSERT_LE(world.RemainingDistance(id), lastRemaining + 1e-3f);
        lastRemaining = world.RemainingDistance(id);
    }
    EXPECT_LT(glm::distance(world.Position(id), glm::vec2(35, 5)), 0.02f);
    EXPECT_NEAR(world.RemainingDistance(id), 0.f, 0.02f);
}

TEST(NavWorld, DestinationOffTheAreaGoesToItsNearestPoint) {
    NavWorld world(OpenField());
    const AgentId id = world.AddAgent({0, 0});
    ASSERT_TRUE(world.SetDestination(id, {50, 0}));
    EXPECT_NEAR(world.Destination(id).x, 20.f, 0.01f);
    for (int s = 0; s < 60 * 10; ++s)
        world.Step(kDt);
    EXPECT_NEAR(world.Position(id).x, 20.f, 0.01f);
    EXPECT_TRUE(world.Mesh().IsOnWalkable(world.Position(id)));
}

TEST(NavWorld, ChasingAMovingTargetEndsWithinStoppingDistance) {
    NavWorld world(OpenField());
    NavAgentParams params;
    params.stoppingDistance = 1.f;
    const AgentId id = world.AddAgent({-15, -15}, params);
    glm::vec2 target(10, 10);
    for (int s = 0; s < 60 * 12; ++s) {
        if (s < 60 * 6) target += glm::vec2(-0.5f, 0.2f) * kDt;  // drifts, then stands
        ASSERT_TRUE(world.SetDestination(id, target));
        world.Step(kDt);
    }
    const float d = glm::distance(world.Position(id), target);
    EXPECT_LE(d, 1.f + 1e-3f);
    EXPECT_GT(d, 0.9f);
    EXPECT_EQ(world.Velocity(id), glm::vec2(0.f));
}

TEST(NavWorld, ChasingAroundAPillarTakesTheShortWayAsTheTargetMoves) {
    NavWorld world(
        NavMesh::Rectangle({0, 0}, {40, 40}, {{{15, 15}, {25, 15}, {25, 25}, {15, 25}}}));
    NavAgentParams params;
    params.stoppingDistance = 0.5f;
    const AgentId hunter = world.AddAgent({5, 20}, params);
    // The target circles the pillar, always on the far side at first.
    float angle = 0.f;
    glm::vec2 target(0.f);
    float worstDetour = 0.f;
    for (int s = 0; s < 60 * 20; ++s) {
        angle = std::min(angle + 0.25f * kDt, 3.1415926f);
        target = glm::vec2(20, 20) + 12.f * glm::vec2(std::cos(angle), std::sin(angle));
        ASSERT_TRUE(world.SetDestination(hunter, target));
        // Once the target is in plain sight the path is a straight line to it.
        if (world.Mesh().IsSegmentWalkable(world.Position(hunter), target))
            worstDetour = std::max(worstDetour, world.RemainingDistance(hunter) -
                                                    glm::distance(world.Position(hunter), target));
        world.Step(kDt);
        ASSERT_TRUE(world.Mesh().IsOnWalkable(world.Position(hunter)));
    }
    EXPECT_LT(worstDetour, 1e-3f);
    EXPECT_LE(glm::distance(world.Position(hunter), target), 0.5f + 1e-3f);
}

TEST(NavWorld, ReplacingTheMeshPlacesAgentsAgain) {
    NavWorld world(OpenField());
    const AgentId inside = world.AddAgent({0, 0});
    const AgentId nearEdge = world.AddAgent({15, 0});
    world.SetDestination(inside, {10, 10});
    world.SetMesh(NavMesh::Rectangle({-5, -5}, {14.5f, 5}));
    EXPECT_FALSE(world.HasPath(inside));
    EXPECT_TRUE(world.IsOnNavMesh(inside));
    EXPECT_TRUE(world.IsOnNavMesh(nearEdge));  // within placeDistance: moved onto the edge
    EXPECT_NEAR(world.Position(nearEdge).x, 14.5f, 1e-3f);
    world.SetMesh(NavMesh());
    EXPECT_FALSE(world.IsOnNavMesh(inside));
    EXPECT_FALSE(world.SetDestination(inside, {1, 1}));
    world.Step(kDt);
    EXPECT_EQ(world.Position(inside), glm::vec2(0, 0));
}

TEST(NavWorld, RadiusZeroPressesThroughAndIsNotAvoided) {
    NavWorld world(OpenField());
    NavAgentParams standing;
    const AgentId wall = world.AddAgent({0, 0}, standing);
    world.SetStopped(wall, true);
    NavAgentParams ghost;
    ghost.radius = 0.f;
    const AgentId through = world.AddAgent({-5, 0}, ghost);
    world.SetDestination(through, {0, 0});
    NavAgentParams normal;
    const AgentId passer = world.AddAgent({-5, 3}, normal);
    world.SetDestination(passer, {5, 3});
    float passerMaxDrift = 0.f;
    for (int s = 0; s < 60 * 5; ++s) {
        world.Step(kDt);
        // The passer crosses the ghost's path without bending its own.
        passerMaxDrift = std::max(passerMaxDrift, std::fabs(world.Position(passer).y - 3.f));
        ASSERT_EQ(world.Position(wall), glm::vec2(0, 0));
    }
    EXPECT_LT(glm::distance(world.Position(through), glm::vec2(0, 0)), 0.02f);
    EXPECT_EQ(passerMaxDrift, 0.f);
}

TEST(NavWorld, StoppedAgentIsNotPushedAndOthersGoAroundIt) {
    NavWorld world(OpenField());
    const AgentId rock = world.AddAgent({0, 0});
    world.SetStopped(rock, true);
    const AgentId walker = world.AddAgent({-6, 0});
    world.SetDestination(walker, {6, 0});
    float closest = 1e9f;
    for (int s = 0; s < 60 * 8; ++s) {
        world.Step(kDt);
        closest = std::min(closest, glm::distance(world.Position(walker), glm::vec2(0, 0)));
        ASSERT_EQ(world.Position(rock), glm::vec2(0, 0));
    }
    EXPECT_GT(closest, 0.5f);
    EXPECT_LT(glm::distance(world.Position(walker), glm::vec2(6, 0)), 0.05f);

    // An agent that is merely idle (not stopped) does give way when someone pushes into it.
    NavWorld w2(OpenField());
    const AgentId idle = w2.AddAgent({0, 0});
    const AgentId pusher = w2.AddAgent({-0.6f, 0});
    w2.Step(kDt);
    EXPECT_GT(w2.Position(idle).x, 0.1f);
    EXPECT_LT(w2.Position(pusher).x, -0.7f);
}

TEST(NavWorld, SamePlaceSpawnsSeparate) {
    NavWorld world(OpenField());
    std::vector<AgentId> ids;
    for (int i = 0; i < 6; ++i)
        ids.push_back(world.AddAgent({3, 3}));
    for (int s = 0; s < 120; ++s)
        world.Step(kDt);
    for (std::size_t i = 0; i < ids.size(); ++i)
        for (std::size_t j = i + 1; j < ids.size(); ++j)
            EXPECT_GT(glm::distance(world.Position(ids[i]), world.Position(ids[j])), 0.5f);
}

TEST(NavWorld, DisabledAgentIsOutOfTheWorldUntilPlacedAgain) {
    NavWorld world(OpenField());
    const AgentId id = world.AddAgent({0, 0});
    world.SetDestination(id, {10, 0});
    for (int s = 0; s < 30; ++s)
        world.Step(kDt);
    world.SetEnabled(id, false);
    EXPECT_FALSE(world.IsEnabled(id));
    EXPECT_FALSE(world.IsOnNavMesh(id));
    EXPECT_FALSE(world.HasPath(id));
    EXPECT_EQ(world.Velocity(id), glm::vec2(0.f));
    EXPECT_FALSE(world.SetDestination(id, {10, 0}));
    const glm::vec2 at = world.Position(id);
    // Others walk through its spot as if it were not there.
    const AgentId other = world.AddAgent(at + glm::vec2(-3, 0));
    world.SetDestination(other, at + glm::vec2(3, 0));
    for (int s = 0; s < 60 * 3; ++s) {
        world.Step(kDt);
        ASSERT_EQ(world.Position(other).y, at.y);
    }
    EXPECT_EQ(world.Position(id), at);

    // Owner moves it while disabled (say, a knockback tween), then it comes back.
    world.SetPosition(id, {30, 0});  // off the field
    EXPECT_EQ(world.Position(id), glm::vec2(30, 0));
    world.SetEnabled(id, true);
    EXPECT_FALSE(world.IsOnNavMesh(id));  // too far from the area to be placed
    world.Step(kDt);
    EXPECT_EQ(world.Position(id), glm::vec2(30, 0));
    const auto spot = world.SamplePosition(world.Position(id), 50.f);
    ASSERT_TRUE(spot);
    EXPECT_TRUE(world.Warp(id, *spot));
    EXPECT_TRUE(world.IsOnNavMesh(id));
    EXPECT_TRUE(world.SetDestination(id, {0, 5}));
    for (int s = 0; s < 60 * 10; ++s)
        world.Step(kDt);
    EXPECT_LT(glm::distance(world.Position(id), glm::vec2(0, 5)), 0.05f);
}

TEST(NavWorld, WarpResetsMotionWhileSetPositionKeepsIt) {
    NavWorld world(OpenField());
    const AgentId id = world.AddAgent({-10, 0});
    world.SetDestination(id, {10, 0});
    for (int s = 0; s < 60; ++s)
        world.Step(kDt);
    const glm::vec2 vel = world.Velocity(id);
    ASSERT_GT(vel.x, 1.f);

    world.SetPosition(id, {-5, -5});
    EXPECT_EQ(world.Position(id), glm::vec2(-5, -5));
    EXPECT_EQ(world.Velocity(id), vel);
    EXPECT_TRUE(world.HasPath(id));
    world.SetPosition(id, {-5, -25});  // outside: held on the area
    EXPECT_NEAR(world.Position(id).y, -20.f, 0.01f);
    for (int s = 0; s < 60 * 10; ++s)
        world.Step(kDt);
    EXPECT_LT(glm::distance(world.Position(id), glm::vec2(10, 0)), 0.05f);

    world.SetDestination(id, {-10, 0});
    world.Step(kDt);
    EXPECT_TRUE(world.Warp(id, {0, 10}));
    EXPECT_EQ(world.Position(id), glm::vec2(0, 10));
    EXPECT_EQ(world.Velocity(id), glm::vec2(0.f));
    EXPECT_FALSE(world.HasPath(id));
    EXPECT_FALSE(world.Warp(id, {0, 40}));  // beyond placeDistance
    EXPECT_FALSE(world.IsOnNavMesh(id));
}

TEST(NavWorld, StaleIdsAreIgnoredAndSlotsReused) {
    NavWorld world(OpenField());
    NavAgentParams params;
    params.speed = 2.f;
    const AgentId a = world.AddAgent({0, 0}, params);
    const AgentId b = world.AddAgent({5, 0});
    EXPECT_TRUE(world.RemoveAgent(a));
    EXPECT_FALSE(world.RemoveAgent(a));
    EXPECT_FALSE(world.IsValid(a));
    EXPECT_EQ(world.AgentCount(), 1);
    const AgentId c = world.AddAgent({1, 1});
    EXPECT_EQ(c.index, a.index);
    EXPECT_NE(c, a);
    // The stale handle reads defaults and writes nothing.
    world.SetSpeed(a, 9.f);
    world.SetPosition(a, {7, 7});
    EXPECT_EQ(world.Speed(a), NavAgentParams{}.speed);
    EXPECT_EQ(world.Position(c), glm::vec2(1, 1));
    EXPECT_EQ(world.Speed(c), NavAgentParams{}.speed);
    EXPECT_FALSE(world.SetDestination(a, {3, 3}));
    EXPECT_TRUE(world.IsValid(b));
    EXPECT_FALSE(world.IsValid(AgentId{}));
    // Bad values are cleaned rather than poisoning the step.
    world.SetSpeed(c, std::numeric_limits<float>::quiet_NaN());
    world.SetRadius(c, -1.f);
    EXPECT_EQ(world.Speed(c), 0.f);
    EXPECT_EQ(world.Radius(c), 0.f);
    world.Step(std::numeric_limits<float>::quiet_NaN());
    world.Step(-1.f);
    EXPECT_EQ(world.Position(c), glm::vec2(1, 1));
}

std::vector<glm::vec2> RunCrowd(NavWorldSettings settings, int steps, bool shuffleOrders) {
    NavWorld world(NavMesh::Rectangle({0, 0}, {30, 30}, {{{12, 12}, {18, 12}, {18, 18}, {12, 18}}}),
                   settings);
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> coord(0.5f, 29.5f);
    std::uniform_real_distribution<float> radius(0.2f, 0.6f);
    std::vector<AgentId> ids;
    for (int i = 0; i < 150; ++i) {
        NavAgentParams p;
        p.radius = i % 10 == 0 ? 0.f : radius(rng);
        p.speed = 2.f + static_cast<float>(i % 3);
        ids.push_back(world.AddAgent({coord(rng), coord(rng)}, p));
        world.SetDestination(ids.back(), {coord(rng), coord(rng)});
        if (i % 17 == 0) world.SetStopped(ids.back(), true);
    }
    for (int s = 0; s < steps; ++s) {
        if (shuffleOrders && s % 40 == 0) {
            const AgentId id = ids[static_cast<std::size_t>(s / 40) % ids.size()];
            world.SetDestination(id, {coord(rng), coord(rng)});
        }
        world.Step(kDt);
    }
    std::vector<glm::vec2> out;
    for (AgentId id : ids) {
        const glm::vec2 p = world.Position(id);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        // Some spawn deep inside the pillar and are never placed; the rest stay on the area.
        if (world.IsOnNavMesh(id)) {
            EXPECT_TRUE(world.Mesh().IsOnWalkable(p)) << p.x << "," << p.y;
        }
        out.push_back(p);
    }
    return out;
}

TEST(NavWorld, CrowdRunsAreDeterministicAndIndexMatchesPairScan) {
    NavWorldSettings grid;
    NavWorldSettings brute;
    brute.bruteForceNeighbours = true;
    const auto a = RunCrowd(grid, 400, true);
    EXPECT_EQ(a, RunCrowd(grid, 400, true));
    // Same neighbours in the same order, so bit-identical results.
    EXPECT_EQ(a, RunCrowd(brute, 400, true));
}

// A few agents are steered without packing the grid; the same agents among still bystanders
// nobody avoids (radius 0, speed 0, so no search reaches further) go through the packed grid.
// Avoidance sums in neighbour order, so any difference in that order shows in the bits.
TEST(NavWorld, FewAgentsSteerAsTheyDoInAPackedCrowd) {
    struct Case {
        const char* name;
        int walkers;
        float spread;  // side of the square they start and aim in
    };
    for (const Case c : {Case{"pair", 2, 2.f}, Case{"tight knot", 12, 3.f},
                         Case{"wide group", 24, 30.f}, Case{"many", 40, 8.f}}) {
        SCOPED_TRACE(c.name);
        NavWorld few(OpenField()), packed(OpenField());
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> coord(-0.5f * c.spread, 0.5f * c.spread);
        std::uniform_real_distribution<float> radius(0.2f, 0.6f);
        std::vector<AgentId> a, b;
        for (int i = 0; i < c.walkers; ++i) {
            NavAgentParams p;
            p.radius = radius(rng);
            p.speed = 2.f + static_cast<float>(i % 3);
            const glm::vec2 from(coord(rng), coord(rng)), to(coord(rng), coord(rng));
            a.push_back(few.AddAgent(from, p));
            b.push_back(packed.AddAgent(from, p));
            few.SetDestination(a.back(), to);
            packed.SetDestination(b.back(), to);
            if (i % 5 == 4) {
                few.SetStopped(a.back(), true);
                packed.SetStopped(b.back(), true);
            }
        }
        NavAgentParams bystander;
        bystander.radius = 0.f;
        bystander.speed = 0.f;
        for (int i = 0; i < 60; ++i)
            packed.AddAgent({coord(rng), coord(rng)}, bystander);
        for (int s = 0; s < 240; ++s) {
            few.Step(kDt);
            packed.Step(kDt);
            for (std::size_t i = 0; i < a.size(); ++i) {
                ASSERT_EQ(few.Position(a[i]), packed.Position(b[i])) << "step " << s;
                ASSERT_EQ(few.Velocity(a[i]), packed.Velocity(b[i])) << "step " << s;
            }
            // Someone leaves half-way and the others go on around the gap.
            if (s == 120) {
                few.RemoveAgent(a.front());
                packed.RemoveAgent(b.front());
                a.erase(a.begin());
                b.erase(b.begin());
            }
        }
    }
}

TEST(NavWorld, CrowdKeepsItsDistanceAndMostlyArrives) {
    NavWorld world(OpenField());
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coord(-18.f, 18.f);
    std::vector<AgentId> ids;
    std::vector<glm::vec2> goals;
    for (int i = 0; i < 120; ++i) {
        // Starts on a lattice so nobody begins overlapped.
        ids.push_back(world.AddAgent({-16.5f + 1.5f * (i % 12), -16.5f + 1.5f * (i / 12)}));
        goals.push_back({coord(rng), coord(rng)});
        world.SetDestination(ids.back(), goals.back());
    }
    float worst = 1e9f;
    for (int s = 0; s < 60 * 30; ++s) {
        world.Step(kDt);
        if (s % 10 != 0) continue;
        for (std::size_t i = 0; i < ids.size(); ++i)
            for (std::size_t j = i + 1; j < ids.size(); ++j)
                worst =
                    std::min(worst, glm::distance(world.Position(ids[i]), world.Position(ids[j])));
    }
    EXPECT_GT(worst, 0.5f);  // half the sum of radii
    int arrived = 0;
    for (std::size_t i = 0; i < ids.size(); ++i)
        arrived += glm::distance(world.Position(ids[i]), goals[i]) < 1.f;
    EXPECT_GE(arrived, 110);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Agents update in id order: once the last one is gone, ids start over as in a new world, so
// what follows does not depend on what came before.
TEST(NavWorldIds, AnEmptiedWorldHandsOutTheIdsOfANewOne) {
    NavWorld fresh(OpenField());
    std::vector<std::uint32_t> want;
    for (int i = 0; i < 5; ++i)
        want.push_back(fresh.AddAgent({static_cast<float>(i), 0.f}).index);

    NavWorld used(OpenField());
    std::vector<AgentId> ids;
    for (int i = 0; i < 8; ++i)
        ids.push_back(used.AddAgent({static_cast<float>(i), 1.f}));
    for (int i : {5, 1, 7, 0, 3, 6, 2, 4})
        used.RemoveAgent(ids[static_cast<size_t>(i)]);
    std::vector<std::uint32_t> got;
    for (int i = 0; i < 5; ++i)
        got.push_back(used.AddAgent({static_cast<float>(i), 0.f}).index);
    EXPECT_EQ(got, want);
    // The old handles stay stale.
    for (AgentId old : ids)
        EXPECT_FALSE(used.IsValid(old));
}

// ---- what a walker keeps between orders: its goal, its current corner and the length after it

// A field split by a wall with a gap at the top, so paths across bend twice.
NavMesh WalledField(float wallX = 20.f) {
    return NavMesh::Rectangle(
        {0, 0}, {40, 20}, {{{wallX - 1, -1}, {wallX + 1, -1}, {wallX + 1, 16}, {wallX - 1, 16}}});
}

// One step of a lone agent, checking that it steered for the corner its path now starts with.
void StepTowardsItsCorner(NavWorld& world, AgentId id, const char* when) {
    const glm::vec2 before = world.Position(id);
    world.Step(kDt);
    const glm::vec2 want = world.DesiredVelocity(id);
    if (want == glm::vec2(0.f) || world.PathCorners(id).empty()) return;
    const glm::vec2 to = world.PathCorners(id)[0] - before;
    const float cross = want.x * to.y - want.y * to.x;
    EXPECT_NEAR(cross / (glm::length(want) * glm::length(to)), 0.f, 1e-4f) << when;
    EXPECT_GT(glm::dot(want, to), 0.f) << when;
}

void StepsTowardsItsCorner(NavWorld& world, AgentId id, int steps, const char* when) {
    for (int s = 0; s < steps; ++s)
        StepTowardsItsCorner(world, id, when);
}

TEST(NavWorldOrders, WalkerAlwaysHeadsForTheCornerOfItsCurrentPath) {
    NavWorld world(WalledField());
    const AgentId id = world.AddAgent({5, 5});
    const glm::vec2 a(35, 5), b(5, 18), c(10, 2);
    ASSERT_TRUE(world.SetDestination(id, a));
    StepsTowardsItsCorner(world, id, 90, "first order");

    // Back and forth between two goals in one frame, and over a few frames.
    ASSERT_TRUE(world.SetDestination(id, b));
    EXPECT_EQ(world.Destination(id), b);
    ASSERT_TRUE(world.SetDestination(id, a));
    EXPECT_EQ(world.Destination(id), a);
    EXPECT_EQ(world.PathCorners(id).back(), a);
    StepsTowardsItsCorner(world, id, 30, "same goal again");
    for (int round = 0; round < 4; ++round) {
        const glm::vec2 goal = round % 2 ? a : b;
        ASSERT_TRUE(world.SetDestination(id, goal));
        EXPECT_EQ(world.Destination(id), goal);
        StepsTowardsItsCorner(world, id, 20, "back and forth");
    }

    // The wall moves under it: the old path is gone, the new one bends around the new wall.
    world.SetMesh(WalledField(12.f));
    EXPECT_FALSE(world.HasPath(id));
    ASSERT_TRUE(world.SetDestination(id, a));
    EXPECT_GE(world.PathCorners(id).size(), 2u);
    StepsTowardsItsCorner(world, id, 60, "new mesh");

    // Knocked to the other side of the wall, it plans from there; warped, it starts afresh.
    world.SetPosition(id, {30, 5});
    StepsTowardsItsCorner(world, id, 30, "set position");
    EXPECT_LT(glm::distance(world.PathCorners(id).back(), a), 1e-4f);
    EXPECT_TRUE(world.Warp(id, c));
    EXPECT_FALSE(world.HasPath(id));
    ASSERT_TRUE(world.SetDestination(id, a));
    StepsTowardsItsCorner(world, id, 30, "warp");

    // Out of the world and back: no path survives, a new order is followed.
    world.SetEnabled(id, false);
    world.SetEnabled(id, true);
    EXPECT_FALSE(world.HasPath(id));
    ASSERT_TRUE(world.SetDestination(id, c));
    StepsTowardsItsCorner(world, id, 30, "re-enabled");
    world.ResetPath(id);
    ASSERT_TRUE(world.SetDestination(id, b));
    StepsTowardsItsCorner(world, id, 30, "reset path");
    for (int s = 0; s < 60 * 20; ++s)
        world.Step(kDt);
    EXPECT_LT(glm::distance(world.Position(id), b), 0.02f);
}

TEST(NavWorldOrders, AnArrivedAgentStaysUntilItsGoalChangesAndThenComesBack) {
    NavWorld world(OpenField());
    const AgentId id = world.AddAgent({0, 0});
    const glm::vec2 home(5, 0), away(-5, 0);
    world.SetDestination(id, home);
    for (int s = 0; s < 300; ++s)
        world.Step(kDt);
    ASSERT_LT(glm::distance(world.Position(id), home), 0.02f);
    const glm::vec2 rest = world.Position(id);
    for (int s = 0; s < 60; ++s) {
        world.SetDestination(id, home);  // the same order every frame changes nothing
        world.Step(kDt);
        ASSERT_EQ(world.Position(id), rest);
    }
    // Moved by its owner, it plans again and walks back.
    world.SetPosition(id, home + glm::vec2(0, 1));
    for (int s = 0; s < 120; ++s) {
        world.SetDestination(id, home);
        world.Step(kDt);
    }
    EXPECT_LT(glm::distance(world.Position(id), home), 0.02f);
    world.SetDestination(id, away);
    world.SetDestination(id, home);  // a new order, even if it is the old goal
    for (int s = 0; s < 120; ++s)
        world.Step(kDt);
    EXPECT_LT(glm::distance(world.Position(id), home), 0.02f);
}

TEST(NavWorldOrders, StoppingDistanceAlongABentPath) {
    // From (5, 5) around the wall's top to (35, 5): legs of about 15.8, 2 and 15.8.
    struct Case {
        float stop;
        const char* what;
    };
    for (const Case& c :
         {Case{0.f, "to the goal"}, Case{5.f, "on the last leg"}, Case{17.f, "on the middle leg"},
          Case{25.f, "on the first leg"}, Case{40.f, "beyond the whole path"}}) {
        NavWorld world(WalledField());
        NavAgentParams params;
        params.stoppingDistance = c.stop;
        const AgentId id = world.AddAgent({5, 5}, params);
        ASSERT_TRUE(world.SetDestination(id, {35, 5}));
        const float total = world.RemainingDistance(id);
        for (int s = 0; s < 60 * 25; ++s)
            world.Step(kDt);
        EXPECT_EQ(world.Velocity(id), glm::vec2(0.f)) << c.what;
        if (c.stop >= total)
            EXPECT_EQ(world.Position(id), glm::vec2(5, 5)) << c.what;
        else
            EXPECT_NEAR(world.RemainingDistance(id), c.stop, 0.05f) << c.what;
    }
    // Raised while walking, it stops short of where it was going; exactly at the goal's
    // distance, an agent does not move at all.
    NavWorld world(OpenField());
    const AgentId id = world.AddAgent({-10, 0});
    world.SetDestination(id, {10, 0});
    for (int s = 0; s < 60; ++s)
        world.Step(kDt);
    world.SetStoppingDistance(id, 8.f);
    for (int s = 0; s < 600; ++s)
        world.Step(kDt);
    EXPECT_NEAR(world.Position(id).x, 2.f, 0.05f);
    const AgentId still = world.AddAgent({0, 10});
    world.SetStoppingDistance(still, 4.f);
    world.SetDestination(still, {4, 10});
    for (int s = 0; s < 60; ++s)
        world.Step(kDt);
    EXPECT_EQ(world.Position(still), glm::vec2(0, 10));
}

}  // namespace
}  // namespace engine
