/*
 * Asks the physics system what lies at a point, in a circle or along a ray, and checks the answers
 * against hand-computed geometry. Each test places colliders through the fixture and then queries,
 * often without stepping, because new colliders count at once while later moves need a step or a
 * sync. The ray tests cover flat rays in the plane first, then rays in depth that pick the topmost
 * collider under a screen point.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

struct PhysicsQueries : PhysicsFixture {
    // Keeps the order of the query result, so comparing against a list also checks that order.
    std::vector<std::string> Names(const std::vector<Collider2D*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs)
            out.push_back(c->gameObject().name);
        return out;
    }
};

TEST_F(PhysicsQueries, OverlapCircleAllHonoursTheMaskAndIncludesTriggers) {
    // Centres lie 1 from the origin and a query of radius 1 reaches colliders of radius 0.5 up to
    // 1.5 away, so all but "far" at 9 overlap.
    Circle(Object("e1", {1, 0}, Layers::kEnemy), 0.5f);
    Circle(Object("p1", {0, 1}, Layers::kPlayer), 0.5f);
    Circle(Object("e2", {-1, 0}, Layers::kEnemy), 0.5f, true);
    Circle(Object("far", {9, 0}, Layers::kEnemy), 0.5f);
    Box(Object("d", {0, -1}), {1, 1});
    // Nothing has stepped yet: new colliders are found straight away.
    const int enemies = LayerMask::GetMask({"Enemy"});
    EXPECT_EQ(Names(Physics2D::OverlapCircleAll({0, 0}, 1.0f, enemies)), (Msgs{"e1", "e2"}));
    EXPECT_EQ(Names(Physics2D::OverlapCircleAll({0, 0}, 1.0f, enemies | LayerMask::Of(0))),
              (Msgs{"e1", "e2", "d"}));
    // Without a mask the results come in the order the colliders were created, not grouped by
    // layer.
    EXPECT_EQ(Names(Physics2D::OverlapCircleAll({0, 0}, 1.0f)), (Msgs{"e1", "p1", "e2", "d"}));
    EXPECT_EQ(
        Physics2D::OverlapCircle({0, 0}, 1.0f, LayerMask::GetMask({"Player"}))->gameObject().name,
        "p1");
    // 0.4 + 0.5 = 0.9 falls short of the distance of 1, so neither enemy is reached.
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.4f, enemies), nullptr);
    EXPECT_TRUE(Physics2D::OverlapCircleAll({0, 0}, 1.0f, LayerMask::kNothing).empty());
}

TEST_F(PhysicsQueries, QueriesSkipDisabledAndDyingColliders) {
    GameObject* a = Object("a", {0, 0});
    auto* ca = Circle(a, 0.5f);
    GameObject* b = Object("b", {0.2f, 0});
    Circle(b, 0.5f);
    GameObject* c = Object("c", {-0.2f, 0});
    Circle(c, 0.5f);
    rt.Step();
    // All three circles cover the origin. No step follows the disabling or the Destroy, so the
    // query itself must leave both out at once.
    ca->SetEnabled(false);
    Destroy(b);
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0, 0})), (Msgs{"c"}));
    c->SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
}

TEST_F(PhysicsQueries, QueriesSeeTheLastStepUnlessSynced) {
    GameObject* a = Object("a", {0, 0});
    Circle(a, 0.5f);
    rt.Step();
    MoveTo(a, {5, 0});
    // The transform has moved but the query still answers from the last step, until the explicit
    // sync below.
    EXPECT_NE(Physics2D::OverlapPoint({0, 0}), nullptr);
    Physics2D::SyncTransforms();
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_NE(Physics2D::OverlapPoint({5, 0}), nullptr);
    // With this on, a query picks up moved transforms by itself, so no sync call follows the next
    // move.
    physics->autoSyncTransforms = true;
    MoveTo(a, {-5, 0});
    EXPECT_NE(Physics2D::OverlapPoint({-5, 0}), nullptr);
}

TEST_F(PhysicsQueries, SizesFollowTheLossyScale) {
    GameObject* parent = scene->CreateObject("parent");
    parent->transform().localScale = {2, 2, 1};
    GameObject* unit = Object("unit", {1, 0}, Layers::kDefault, &parent->transform());
    auto* circle = Circle(unit, 0.5f);
    unit->transform().localScale = {-1.5f, 1, 1};  // flipped: the size uses |x|
    // World centre (2, 0), radius 0.5 * max(3, 2) = 1.5.
    EXPECT_NE(Physics2D::OverlapPoint({3.4f, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({3.6f, 0}), nullptr);
    // The bounds follow the same scaled radius: 2 * 1.5 = 3 wide around x = 2.
    Bounds2D b = circle->bounds();
    EXPECT_NEAR(b.center().x, 2.0f, 1e-4f);
    EXPECT_NEAR(b.size().x, 3.0f, 1e-4f);

    GameObject* cell = Object("cell", {10, 0});
    auto* box = Box(cell, {1, 2});
    box->offset = {0.5f, 0};
    cell->transform().localScale = {2, 1, 1};
    rt.Step();
    // Centre 10 + 0.5 * 2 = 11, half extents (1, 1).
    EXPECT_TRUE(box->OverlapPoint({11.9f, 0.9f}));
    // The offset is scaled too, so the box spans x from 10 to 12 and y from -1 to 1. The four
    // points sit 0.1 inside or outside those edges.
    EXPECT_TRUE(box->OverlapPoint({10.1f, -0.9f}));
    EXPECT_FALSE(box->OverlapPoint({12.1f, 0.0f}));
    EXPECT_FALSE(box->OverlapPoint({11.0f, 1.1f}));
}

TEST_F(PhysicsQueries, RaycastFindsTheNearestHit) {
    Box(Object("near", {3, 0}, Layers::kEnemy), {1, 1});
    Box(Object("far", {6, 0}, Layers::kEnemy), {1, 1});
    Box(Object("mine", {1.5f, 0}, Layers::kPlayer), {0.2f, 0.2f});
    Circle(Object("hidden", {2, 0}, Layers::kIgnoreRaycast), 0.2f);
    // The direction has length 2 on purpose. The near face is at 3 - 0.5 = 2.5, and the distance
    // must come back as 2.5 in world units, not as 1.25 multiples of the direction. The mask lets
    // the ray pass through "mine", which stands in front.
    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {2, 0}, 100.0f, LayerMask::GetMask({"Enemy"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name, "near");
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 2.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    EXPECT_EQ(hit.transform(), &hit.collider->transform());
    // The default mask leaves "Ignore Raycast" out.
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}).collider->gameObject().name, "mine");
    // The ray ends at 2, short of the enemy face at 2.5.
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 2.0f, LayerMask::GetMask({"Enemy"})));
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {-1, 0}));
}

TEST_F(PhysicsQueries, RaycastFromInsideOrWithoutDirectionIsAPointQuery) {
    Box(Object("cell", {0, 0}, Layers::kGrid), {1, 1});
    const int grid = LayerMask::GetMask({"Grid"});
    // The drop probe asks with a zero direction.
    RaycastHit2D probe = Physics2D::Raycast({0.3f, 0.3f}, {0, 0}, 5.0f, grid);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe.distance, 0.0f);
    // 0.7 is outside the half width of 0.5, and the length of 5 does not help because a zero
    // direction leads nowhere.
    EXPECT_FALSE(Physics2D::Raycast({0.7f, 0.3f}, {0, 0}, 5.0f, grid));
    RaycastHit2D inside = Physics2D::Raycast({0, 0}, {1, 0}, 5.0f, grid);
    ASSERT_TRUE(inside);
    // A ray that starts inside a collider hits at its own origin, and the normal points back
    // against the direction since no face was crossed.
    EXPECT_EQ(inside.point, glm::vec2(0, 0));
    EXPECT_NEAR(inside.normal.x, -1.0f, 1e-6f);
}

TEST_F(PhysicsQueries, ScreenRayPicksTheCardAboveTheCell) {
    const int both = LayerMask::GetMask({"Grid", "Card"});
    // Created before "other cell" at the same place and depth, to show that a card does not win by
    // its layer.
    GameObject* early = Object("early card", {4, 0}, Layers::kCard);
    Box(early, {1, 1});
    GameObject* cell = Object("cell", {0, 0}, Layers::kGrid);
    Box(cell, {1, 1});
    GameObject* other = Object("other cell", {4, 0}, Layers::kGrid);
    Box(other, {1, 1});
    GameObject* card = Object("card", {0.2f, 0}, Layers::kCard);
    Box(card, {1, 1});
    // The rays start at z = -10 and run towards +z, so a lower z is met first. The card covers x
    // from -0.3 to 0.7 and the cell from -0.5 to 0.5, which leaves a strip of the cell uncovered
    // on the left.
    card->transform().localPosition.z = -0.1f;  // lifted towards the camera
    const glm::vec3 down{0, 0, 1};
    auto pick = [&](glm::vec2 at, int mask) {
        // A length of 0 sets no limit here: the colliders are about 10 away and are still found,
        // whereas the length of 5 at the end of the test is too short.
        RaycastHit2D h = Physics2D::RaycastScreenPoint({at.x, at.y, -10}, down, 0.0f, mask);
        return h ? h.collider->gameObject().name : std::string("-");
    };
    EXPECT_EQ(pick({0.1f, 0.1f}, both), "card");
    EXPECT_EQ(pick({-0.4f, 0.1f}, both), "cell");  // beside the card
    EXPECT_EQ(pick({0.1f, 0.1f}, LayerMask::GetMask({"Grid"})), "cell");
    // Same z: the later created wins, whichever layer it is on.
    EXPECT_EQ(pick({4, 0}, both), "other cell");
    card->transform().localPosition.z = 0.5f;  // now below the board's cells
    physics->SyncTransforms();
    EXPECT_EQ(pick({0.1f, 0.1f}, both), "cell");

    // From y = -10 and z = -10 the ray climbs equally in both and meets the cell's plane z = 0 at
    // y = 0. The distance is measured along the ray, sqrt(10² + 10²) = 14.14, not as the depth of
    // 10.
    RaycastHit2D slanted = Physics2D::RaycastScreenPoint({0, -10, -10}, {0, 1, 1}, 0.0f, both);
    ASSERT_TRUE(slanted);
    EXPECT_NEAR(slanted.point.y, 0.0f, 1e-5f);
    EXPECT_NEAR(slanted.distance, std::sqrt(200.0f), 1e-3f);
    EXPECT_FALSE(Physics2D::RaycastScreenPoint({0, 0, -10}, {1, 0, 0}, 0.0f, both));   // parallel
    EXPECT_FALSE(Physics2D::RaycastScreenPoint({0, 0, -10}, {0, 0, -1}, 0.0f, both));  // away
    EXPECT_FALSE(Physics2D::RaycastScreenPoint({0, 0, -10}, down, 5.0f, both));        // too short
}

}  // namespace
