#include "engine/nav/nav_mesh.h"

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace engine {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// 100 x 60 field with a square pillar in the middle.
NavMesh FieldWithPillar() {
    return NavMesh::Rectangle({0.f, 0.f}, {100.f, 60.f},
                              {{{40, 20}, {60, 20}, {60, 40}, {40, 40}}});
}

float PathLength(glm::vec2 start, const std::vector<glm::vec2>& corners) {
    float len = 0.f;
    for (glm::vec2 c : corners) {
        len += glm::distance(start, c);
        start = c;
    }
    return len;
}

void ExpectWalkablePath(const NavMesh& mesh, glm::vec2 start, const std::vector<glm::vec2>& c) {
    for (glm::vec2 p : c) {
        EXPECT_TRUE(mesh.IsSegmentWalkable(start, p))
            << "(" << start.x << "," << start.y << ") -> (" << p.x << "," << p.y << ")";
        start = p;
    }
}

TEST(NavMesh, WalkableIncludesEdgesAndExcludesHoleInteriors) {
    const NavMesh mesh = FieldWithPillar();
    struct Case {
        glm::vec2 p;
        bool walkable;
    } cases[] = {
        {{10, 10}, true},  {{0, 30}, true},    {{100, 60}, true}, {{-0.5f, 30}, false},
        {{50, 30}, false}, {{40, 30}, true},   {{50, 20}, true},  {{41, 21}, false},
        {{50, 61}, false}, {{kNan, 3}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mesh.IsOnWalkable(c.p), c.walkable) << c.p.x << "," << c.p.y;
}

TEST(NavMesh, SamplePositionFindsTheNearestWalkablePointWithinReach) {
    const NavMesh mesh = FieldWithPillar();
    struct Case {
        glm::vec2 p;
        float maxDistance;
        std::optional<glm::vec2> expected;
    } cases[] = {
        {{10, 10}, 50.f, glm::vec2(10, 10)},     // inside: the point itself
        {{10, 10}, 0.f, glm::vec2(10, 10)},      // even with no reach
        {{-30, 25}, 50.f, glm::vec2(0, 25)},     // left of the field
        {{-50, 25}, 50.f, glm::vec2(0, 25)},     // exactly at the reach
        {{-60, 25}, 50.f, std::nullopt},         // 60 away
        {{130, 100}, 50.f, glm::vec2(100, 60)},  // off the corner: 50 away
        {{130, 101}, 50.f, std::nullopt},        // just over
        {{45, 30}, 10.f, glm::vec2(40, 30)},     // inside the pillar: its nearest side
        {{45, 30}, 4.f, std::nullopt},          {{10, 10}, -1.f, std::nullopt},
        {{kNan, 10}, 50.f, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = mesh.SamplePosition(c.p, c.maxDistance);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.p.x << "," << c.p.y;
        if (got) {
            EXPECT_NEAR(got->x, c.expected->x, 1e-4f);
            EXPECT_NEAR(got->y, c.expected->y, 1e-4f);
            EXPECT_TRUE(mesh.IsOnWalkable(*got));
        }
    }
    EXPECT_EQ(NavMesh().SamplePosition({0, 0}, 1e9f), std::nullopt);
}

TEST(NavMesh, OverlappingAndAbuttingPiecesFormOneArea) {
    // An L made of two rectangles sharing part of an edge, plus an overlapping patch.
    const NavMesh mesh({{{0, 0}, {10, 0}, {10, 4}, {0, 4}},
                        {{6, 4}, {10, 4}, {10, 20}, {6, 20}},
                        {{5, 2}, {8, 2}, {8, 6}, {5, 6}}});
    EXPECT_TRUE(mesh.IsOnWalkable({8, 4}));  // on the shared edge
    EXPECT_TRUE(mesh.IsSegmentWalkable({1, 1}, {9, 3}));
    EXPECT_TRUE(mesh.IsSegmentWalkable({7, 18}, {7, 1}));   // across the shared edge
    EXPECT_FALSE(mesh.IsSegmentWalkable({1, 1}, {8, 18}));  // cuts the inner corner
    // The shared edge is not part of the outline.
    for (const NavMesh::Edge& e : mesh.Outline())
        EXPECT_FALSE(e.a.y == 4.f && e.b.y == 4.f && e.a.x >= 6.f && e.b.x >= 6.f);
    std::vector<glm::vec2> corners;
    ASSERT_EQ(mesh.FindPath({1, 1}, {8, 18}, corners), PathStatus::Complete);
    ExpectWalkablePath(mesh, {1, 1}, corners);
    // Round the two inner corners, (5, 4) of the patch and (6, 6) of the arm.
    ASSERT_EQ(corners.size(), 3u);
    EXPECT_LT(glm::distance(corners[0], glm::vec2(5, 4)), 0.01f);
    EXPECT_LT(glm::distance(corners[1], glm::vec2(6, 6)), 0.01f);
}

TEST(NavMesh, PathGoesAroundAHoleAndIsShortest) {
    const NavMesh mesh = FieldWithPillar();
    std::vector<glm::vec2> corners;
    const glm::vec2 start(20, 30), goal(80, 30);
    EXPECT_FALSE(mesh.IsSegmentWalkable(start, goal));
    ASSERT_EQ(mesh.FindPath(start, goal, corners), PathStatus::Complete);
    ASSERT_FALSE(corners.empty());
    EXPECT_EQ(corners.back(), goal);
    ExpectWalkablePath(mesh, start, corners);
    // Over two pillar corners: 2 * |(20,10)| + 20.
    EXPECT_NEAR(PathLength(start, corners), 2.f * std::sqrt(500.f) + 20.f, 0.05f);

    // A clear line needs no corners.
    ASSERT_EQ(mesh.FindPath({10, 5}, {90, 5}, corners), PathStatus::Complete);
    EXPECT_EQ(corners, std::vector<glm::vec2>{glm::vec2(90, 5)});
    // A goal inside the pillar is replaced by the nearest walkable point.
    ASSERT_EQ(mesh.FindPath(start, {59, 30}, corners), PathStatus::Complete);
    EXPECT_NEAR(corners.back().x, 60.f, 5 * mesh.Tolerance());
    EXPECT_NEAR(corners.back().y, 30.f, 5 * mesh.Tolerance());
}

TEST(NavMesh, PathThroughAMazeOfWalls) {
    // Two staggered walls force an S-shaped path.
    const NavMesh mesh = NavMesh::Rectangle(
        {0, 0}, {30, 30},
        {{{9, 0}, {11, 0}, {11, 22}, {9, 22}}, {{19, 8}, {21, 8}, {21, 30}, {19, 30}}});
    std::vector<glm::vec2> corners;
    ASSERT_EQ(mesh.FindPath({2, 2}, {28, 28}, corners), PathStatus::Complete);
    ExpectWalkablePath(mesh, {2, 2}, corners);
    EXPECT_EQ(corners.size(), 5u);  // around both ends of both walls
    EXPECT_GT(PathLength({2, 2}, corners), 60.f);
}

TEST(NavMesh, ConcavePolygonWithoutHoles) {
    // A U shape: the path from one arm to the other runs round the bottom.
    const NavMesh mesh(
        {{{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}}});
    std::vector<glm::vec2> corners;
    ASSERT_EQ(mesh.FindPath({5, 25}, {25, 25}, corners), PathStatus::Complete);
    ExpectWalkablePath(mesh, {5, 25}, corners);
    EXPECT_EQ(corners.size(), 3u);
    EXPECT_NEAR(PathLength({5, 25}, corners), 2.f * std::sqrt(25.f + 225.f) + 10.f, 0.05f);
}

TEST(NavMesh, UnreachableGoalGivesPartialPathToTheClosestCorner) {
    // Two islands; the goal is on the right one.
    const NavMesh mesh(
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{20, 0}, {30, 0}, {30, 10}, {20, 10}}});
    std::vector<glm::vec2> corners;
    EXPECT_EQ(mesh.FindPath({5, 5}, {25, 5}, corners), PathStatus::Partial);
    ExpectWalkablePath(mesh, {5, 5}, corners);
    EXPECT_EQ(NavMesh().FindPath({0, 0}, {1, 1}, corners), PathStatus::Invalid);
    EXPECT_TRUE(corners.empty());
}

TEST(NavMesh, ClampMoveSlidesAlongEdgesAndNeverLeaves) {
    const NavMesh mesh = FieldWithPillar();
    // Into the bottom edge at an angle: keeps the sideways part.
    const float tol = 5 * mesh.Tolerance();
    glm::vec2 p = mesh.ClampMove({50, 0.5f}, {52, -1.5f});
    EXPECT_NEAR(p.x, 52.f, tol);
    EXPECT_NEAR(p.y, 0.f, tol);
    EXPECT_TRUE(mesh.IsOnWalkable(p));
    // Into the pillar's left face.
    p = mesh.ClampMove({39.5f, 30}, {41, 31});
    EXPECT_NEAR(p.x, 40.f, tol);
    EXPECT_NEAR(p.y, 31.f, tol);
    // A clear move is returned untouched.
    EXPECT_EQ(mesh.ClampMove({10, 10}, {11, 12}), glm::vec2(11, 12));
    // A bad target keeps the walker in place.
    EXPECT_EQ(mesh.ClampMove({10, 10}, {kNan, 12}), glm::vec2(10, 10));

    // Random walkers hammering the outline stay on the area and never jump.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> step(-3.f, 3.f);
    glm::vec2 walkers[] = {{1, 1}, {39, 30}, {61, 21}, {99, 59}, {50, 19}};
    for (int i = 0; i < 4000; ++i) {
        glm::vec2& w = walkers[i % 5];
        const glm::vec2 to = w + glm::vec2(step(rng), step(rng));
        const glm::vec2 next = mesh.ClampMove(w, to);
        ASSERT_TRUE(mesh.IsOnWalkable(next)) << next.x << "," << next.y;
        ASSERT_LE(glm::distance(w, next), glm::distance(w, to) + 1e-3f);
        w = next;
    }
}

TEST(NavMesh, BadPolygonsAreRejectedWithAReason) {
    struct Case {
        std::vector<NavPolygon> walkable, holes;
        std::string message;
    } cases[] = {
        {{{{0, 0}, {1, 0}}}, {}, "nav mesh: walkable polygon 0: needs at least 3 distinct points"},
        {{{{0, 0}, {1, 0}, {1, 0}, {0, 0}}},
         {},
         "nav mesh: walkable polygon 0: needs at least 3 distinct points"},
        {{{{0, 0}, {1, 0}, {2, 0}}}, {}, "nav mesh: walkable polygon 0: has no area"},
        {{{{0, 0}, {4, 0}, {0, 4}, {4, 4}}},
         {},
         "nav mesh: walkable polygon 0: edges 1 and 3 cross"},
        {{{{0, 0}, {4, 0}, {4, 4}}},
         {{{1, 1}, {2, 1}, {kNan, 2}}},
         "nav mesh: hole 0: point 2 is not finite"},
    };
    for (const Case& c : cases) {
        try {
            NavMesh mesh(c.walkable, c.holes);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace engine
