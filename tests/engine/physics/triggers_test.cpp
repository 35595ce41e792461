// Trigger pairs as the physics system works them out itself (not through Box2D's contacts), and
// the solid bodies Box2D is only given when they may collide.
#include <gtest/gtest.h>

#include "physics_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

using Type = Rigidbody2D::BodyType;

struct PhysicsTriggers : PhysicsFixture {};

TEST_F(PhysicsTriggers, JumpingFromOneColliderToAnotherExitsAndEntersInOneStep) {
    Circle(Object("left", {-10, 0}), 0.5f);
    Box(Object("right", {10, 0}), {1, 1});
    Circle(Object("between", {0, 0}), 0.5f);
    GameObject* probe = Object("probe", {-10, 0.2f});
    Circle(probe, 0.2f, true);
    EXPECT_EQ(Sorted(Steps()), (Msgs{"left enter probe", "probe enter left"}));
    // Across many cells of the grid in one frame, over "between" without stopping there.
    MoveTo(probe, {10, 0.2f});
    EXPECT_EQ(Sorted(Steps()), (Msgs{"left exit probe", "probe enter right", "probe exit left",
                                     "right enter probe"}));
    // The other way round: the colliders move, the trigger stays.
    MoveTo(scene->Find("left"), {10, 0.5f});
    MoveTo(scene->Find("right"), {-10, 0});
    EXPECT_EQ(Sorted(Steps()), (Msgs{"left enter probe", "probe enter left", "probe exit right",
                                     "right exit probe"}));
}

// Shapes are tested exactly, not by their boxes.
TEST_F(PhysicsTriggers, BoxesRotatedBoxesEdgesAndLargeCollidersAreTestedExactly) {
    GameObject* box = Object("box", {0, 0});
    Box(box, {2, 2});
    box->transform().localRotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1));
    GameObject* wall = Object("wall", {0, 10});
    wall->AddComponent<EdgeCollider2D>()->SetPoints({{-3, 0}, {3, 0}});
    GameObject* field = Object("field", {30, 0});
    Box(field, {40, 40});  // larger than a grid cell
    GameObject* probe = Object("probe", {1.2f, 1.2f});
    Circle(probe, 0.2f, true);  // inside the box's bounds, outside the rotated box
    EXPECT_TRUE(Steps(2).empty());
    MoveTo(probe, {1.2f, 0.0f});
    EXPECT_EQ(Sorted(Steps()), (Msgs{"box enter probe", "probe enter box"}));
    MoveTo(probe, {2.5f, 10.3f});  // just above the edge
    EXPECT_EQ(Sorted(Steps()), (Msgs{"box exit probe", "probe exit box"}));
    MoveTo(probe, {2.5f, 10.15f});
    EXPECT_EQ(Sorted(Steps()), (Msgs{"probe enter wall", "wall enter probe"}));
    MoveTo(probe, {45, -15});
    EXPECT_EQ(Sorted(Steps()), (Msgs{"field enter probe", "probe enter field", "probe exit wall",
                                     "wall exit probe"}));
    EXPECT_EQ(Physics2D::OverlapPointAll({45, -15}).size(), 2u);
    EXPECT_EQ(Physics2D::OverlapCircleAll({49.9f, 0}, 0.05f).size(), 1u);
    EXPECT_TRUE(Physics2D::OverlapCircleAll({50.1f, 0}, 0.05f).empty());
    RaycastHit2D hit = Physics2D::Raycast({100, 0}, {-1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name, "field");
    EXPECT_NEAR(hit.distance, 50.0f, 1e-3f);
}

TEST_F(PhysicsTriggers, TwoTriggersMeetAndTheMatrixAndIgnoredPairsApply) {
    GameObject* a = Object("a", {0, 0}, Layers::kPlayerBullet);
    auto* ca = Circle(a, 0.5f, true);
    GameObject* b = Object("b", {0.5f, 0}, Layers::kDefault);
    auto* cb = Circle(b, 0.5f, true);
    GameObject* c = Object("c", {-0.4f, 0}, Layers::kEnemyBullet);
    Circle(c, 0.5f, true);  // bullets never meet bullets
    EXPECT_EQ(Sorted(Steps()), (Msgs{"a enter b", "b enter a", "b enter c", "c enter b"}));
    Physics2D::IgnoreCollision(*cb, *ca);
    EXPECT_EQ(Sorted(Steps()), (Msgs{"a exit b", "b exit a"}));
    Physics2D::SetLayerCollision(Layers::kDefault, Layers::kEnemyBullet, false);
    EXPECT_EQ(Sorted(Steps()), (Msgs{"b exit c", "c exit b"}));
    Physics2D::SetLayerCollision(Layers::kPlayerBullet, Layers::kEnemyBullet, true);
    EXPECT_EQ(Sorted(Steps()), (Msgs{"a enter c", "c enter a"}));
    Physics2D::IgnoreCollision(*cb, *ca, false);
    EXPECT_EQ(Sorted(Steps()), (Msgs{"a enter b", "b enter a"}));
}

TEST_F(PhysicsTriggers, MessagesGoInRegistrationOrderEarlierSideFirst) {
    for (const char* name : {"e0", "e1", "e2"})
        Circle(Object(name, {0, 0}, Layers::kEnemy), 0.5f);
    GameObject* bullet = Object("bullet", {0, 0}, Layers::kPlayerBullet);
    Circle(bullet, 0.1f, true);
    EXPECT_EQ(Steps(), (Msgs{"e0 enter bullet", "bullet enter e0", "e1 enter bullet",
                             "bullet enter e1", "e2 enter bullet", "bullet enter e2"}));
    // e1 enabled again registers after the bullet: its pair now sorts last.
    auto* e1 = scene->Find("e1")->GetComponent<CircleCollider2D>();
    e1->SetEnabled(false);
    e1->SetEnabled(true);
    MoveTo(scene->Find("e0"), {5, 0});
    EXPECT_EQ(Steps(),
              (Msgs{"e0 exit bullet", "bullet exit e0", "bullet enter e1", "e1 enter bullet"}));
}

TEST_F(PhysicsTriggers, TakenOutOfTheSimulationEndsSilentlyAndComesBackWithEnters) {
    Circle(Object("unit", {0, 0}, Layers::kEnemy), 0.5f);
    GameObject* bullet = Object("bullet", {0.2f, 0}, Layers::kPlayerBullet);
    Circle(bullet, 0.1f, true);
    auto* rb = Body(bullet, Type::Dynamic);
    EXPECT_EQ(Steps().size(), 2u);
    rb->simulated = false;
    EXPECT_TRUE(Steps(2).empty());
    EXPECT_EQ(physics->touchingPairCount(), 0);
    rb->simulated = true;
    EXPECT_EQ(Sorted(Steps()), (Msgs{"bullet enter unit", "unit enter bullet"}));
    EXPECT_EQ(physics->touchingPairCount(), 1);
}

// Static solids are handed to Box2D only while a solid dynamic body may hit them.
TEST_F(PhysicsTriggers, StaticSolidsMeetADynamicBodyThatComesLaterAndLetItGo) {
    GameObject* wall = Object("wall", {0, 0});
    Box(wall, {1, 4});
    EXPECT_TRUE(Steps(5).empty());
    GameObject* ball = Object("ball", {-1.2f, 0});
    Circle(ball, 0.5f);
    auto* rb = Body(ball, Type::Dynamic, {3, 0});
    EXPECT_EQ(Sorted(Steps(10)), (Msgs{"ball hit wall", "wall hit ball"}));
    EXPECT_LT(ball->transform().position().x, -0.99f);  // stopped at the wall's face
    // No longer dynamic: static and kinematic solids do not touch, so the pair ends.
    rb->bodyType = Type::Kinematic;
    EXPECT_EQ(Sorted(Steps()), (Msgs{"ball unhit wall", "wall unhit ball"}));
    rb->bodyType = Type::Dynamic;
    EXPECT_EQ(Sorted(Steps()), (Msgs{"ball hit wall", "wall hit ball"}));
    Destroy(ball);
    EXPECT_TRUE(Steps(3).empty());
    EXPECT_EQ(Physics2D::OverlapPoint({0.4f, 1.9f})->gameObject().name, "wall");
}

}  // namespace
