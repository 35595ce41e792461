/*
 * Checks which contact messages colliders send each other, and when. The tests place objects, call
 * Steps to advance the runtime and collect the messages logged meanwhile, then change something
 * and step again. A message reads receiver, verb, other side: enter and exit belong to triggers,
 * hit and unhit to solid collisions. Lists are mostly compared sorted, because the order in which
 * the two sides hear of a contact is not part of what is tested. An empty list matters as much as
 * a full one, since a continuing contact must stay silent.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

using Type = Rigidbody2D::BodyType;

struct PhysicsContacts : PhysicsFixture {};

TEST_F(PhysicsContacts, PlayerBulletMeetsEnemyButPassesPlayer) {
    GameObject* enemy = Object("enemy", {0, 0}, Layers::kEnemy);
    Circle(enemy, 0.5f);
    GameObject* friendly = Object("friend", {2, 0}, Layers::kPlayer);
    Circle(friendly, 0.5f);
    GameObject* bullet = Object("bullet", {-2, 0}, Layers::kPlayerBullet);
    Circle(bullet, 0.1f, true);
    Body(bullet, Type::Kinematic, {6, 0});

    // One second: the bullet flies from x = -2 to x = 4, over the enemy by x = 0.
    EXPECT_EQ(Sorted(Steps(20)), (Msgs{"bullet enter enemy", "enemy enter bullet"}));
    // The bullet leaves the enemy at x = 0.6 and then crosses the friend between x = 1.4 and x =
    // 2.6. No message may name the friend, as player bullets and players do not collide by
    // default.
    EXPECT_EQ(Sorted(Steps(40)), (Msgs{"bullet exit enemy", "enemy exit bullet"}));
    EXPECT_NEAR(bullet->transform().position().x, 4.0f, 1e-3f);
}

TEST_F(PhysicsContacts, EnemyBulletMeetsPlayerButNotEnemy) {
    GameObject* enemy = Object("enemy", {0, 0}, Layers::kEnemy);
    Circle(enemy, 0.5f);
    GameObject* player = Object("player", {0, 0}, Layers::kPlayer);
    Circle(player, 0.5f);
    // The bullet lies inside both circles at once, so only the layers can explain why the enemy
    // gets no message.
    GameObject* bullet = Object("bullet", {0.2f, 0}, Layers::kEnemyBullet);
    Circle(bullet, 0.1f, true);
    EXPECT_EQ(Sorted(Steps()), (Msgs{"bullet enter player", "player enter bullet"}));
}

// A trigger whose only motion is its transform (a tween, a path, its parent) still enters and
// exits, whatever kind of body it has.
struct PhysicsMovedByTransform : PhysicsFixture, ::testing::WithParamInterface<int> {};

TEST_P(PhysicsMovedByTransform, EntersAndExits) {
    GameObject* unit = Object("unit", {0, 0}, Layers::kEnemy);
    Circle(unit, 0.5f);
    GameObject* carrier = scene->CreateObject("carrier");
    carrier->transform().localPosition = {-3, 0, 0};
    GameObject* probe = Object("probe", {0, 0}, Layers::kPlayerBullet);
    GameObject* moved = probe;
    // In each case the probe starts at x = -3 in the world, well clear of the unit; only what
    // carries it differs.
    switch (GetParam()) {
        case 0:  // no rigidbody at all
            probe->transform().localPosition = {-3, 0, 0};
            break;
        case 1:  // kinematic body without velocity
            probe->transform().localPosition = {-3, 0, 0};
            Body(probe, Type::Kinematic);
            break;
        case 2:  // carried by its parent
            // Passing false keeps the local position of zero, so the probe jumps to the carrier's
            // place. From here only the carrier is moved, and the probe's own transform is never
            // written.
            probe->transform().SetParent(&carrier->transform(), false);
            moved = carrier;
            break;
    }
    Circle(probe, 0.2f, true);
    EXPECT_TRUE(Steps(3).empty());
    // The circles touch within 0.5 + 0.2 = 0.7 of each other, so 0.3 is an overlap and the later
    // move to x = 3 is clear of it.
    MoveTo(moved, {-0.3f, 0});
    EXPECT_EQ(Sorted(Steps()), (Msgs{"probe enter unit", "unit enter probe"}));
    // The overlap goes on, but enter must not be repeated.
    EXPECT_TRUE(Steps(3).empty());
    MoveTo(moved, {3, 0});
    EXPECT_EQ(Sorted(Steps()), (Msgs{"probe exit unit", "unit exit probe"}));
}

// Indexed by the test parameter, so the order must match the cases of the switch in
// EntersAndExits.
constexpr const char* kCarriers[] = {"NoRigidbody", "KinematicBody", "CarriedByItsParent"};
INSTANTIATE_TEST_SUITE_P(BodyKinds, PhysicsMovedByTransform, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(kCarriers[info.param]);
                         });

TEST_F(PhysicsContacts, IgnoreCollisionEndsThePairAndRestoringBringsItBack) {
    GameObject* unit = Object("unit", {0, 0}, Layers::kEnemy);
    auto* unitCol = Circle(unit, 0.5f);
    GameObject* bullet = Object("bullet", {0.2f, 0}, Layers::kPlayerBullet);
    auto* bulletCol = Circle(bullet, 0.1f, true);
    EXPECT_EQ(Sorted(Steps()), (Msgs{"bullet enter unit", "unit enter bullet"}));

    // The circles still overlap, yet ignoring the pair has to end the contact with an ordinary
    // exit on both sides.
    Physics2D::IgnoreCollision(*bulletCol, *unitCol);
    // The arguments are swapped on purpose: an ignored pair has no order.
    EXPECT_TRUE(Physics2D::GetIgnoreCollision(*unitCol, *bulletCol));
    EXPECT_EQ(Sorted(Steps()), (Msgs{"bullet exit unit", "unit exit bullet"}));
    MoveTo(bullet, {-0.2f, 0});  // still overlapping, still ignored
    EXPECT_TRUE(Steps(5).empty());

    // Nothing moves here. Lifting the ignore must find the existing overlap again and report it as
    // a new contact.
    Physics2D::IgnoreCollision(*bulletCol, *unitCol, false);
    EXPECT_FALSE(Physics2D::GetIgnoreCollision(*unitCol, *bulletCol));
    EXPECT_EQ(Sorted(Steps()), (Msgs{"bullet enter unit", "unit enter bullet"}));
}

TEST_F(PhysicsContacts, IgnoredBeforeMeetingNeverEnters) {
    GameObject* a = Object("a", {0, 0});
    auto* ca = Circle(a, 0.5f);
    GameObject* b = Object("b", {5, 0});
    auto* cb = Circle(b, 0.1f, true);
    // Set while the two are 5 units apart, so the rule has to be remembered for a pair that has
    // never touched.
    Physics2D::IgnoreCollision(*ca, *cb);
    MoveTo(b, {0.1f, 0});
    EXPECT_TRUE(Steps(3).empty());
    // Other pairs of the same colliders are unaffected.
    GameObject* c = Object("c", {0, 0.45f});
    // At 0.45 from a it is within the reach of 0.6, but about 0.46 from b, beyond their combined
    // 0.2. Only the pair of a and c can report.
    Circle(c, 0.1f, true);
    EXPECT_EQ(Sorted(Steps()), (Msgs{"a enter c", "c enter a"}));
}

TEST_F(PhysicsContacts, DestroyingInsideEnterStopsFurtherMessagesForIt) {
    // The bullet overlaps three enemies in the same step and dies on the first message.
    const char* names[] = {"e0", "e1", "e2"};
    // The centres lie at x = 0, 0.1 and 0.2, all within the 0.6 at which the bullet touches an
    // enemy.
    for (int i = 0; i < 3; ++i)
        Circle(Object(names[i], {0.1f * i, 0}, Layers::kEnemy), 0.5f);
    GameObject* bullet = Object("bullet", {0, 0}, Layers::kPlayerBullet);
    Circle(bullet, 0.1f, true);
    bullet->GetComponent<ContactRecorder>()->onTriggerEnter = [&](Collider2D&) { Destroy(bullet); };
    // Both recorders write to the same log, so a message delivered here after the destruction
    // would show up as a second line starting with "bullet".
    bullet->AddComponent<ContactRecorder>(&log);  // after the one that destroys: hears nothing
    Ref<GameObject> ref = bullet;
    Msgs first = Steps();
    // At most the enemy side of the first pair heard before the bullet's handler ran.
    ASSERT_FALSE(first.empty());
    EXPECT_LE(first.size(), 2u);
    // A result of 0 from rfind with position 0 means "starts with". The bullet's own message must
    // be the last one, as its handler ends the delivery.
    EXPECT_EQ(first.back().rfind("bullet enter e", 0), 0u) << first.back();
    EXPECT_EQ(std::count_if(first.begin(), first.end(),
                            [](const std::string& m) { return m.rfind("bullet", 0) == 0; }),
              1);
    EXPECT_FALSE(ref);  // gone at the end of that frame
    EXPECT_TRUE(Steps(2).empty());
}

TEST_F(PhysicsContacts, DeactivatingTheOtherSideMidDeliverySkipsTheRest) {
    GameObject* unit = Object("unit", {0, 0}, Layers::kEnemy);
    Circle(unit, 0.5f);
    GameObject* bullet = Object("bullet", {0, 0}, Layers::kPlayerBullet);
    Circle(bullet, 0.1f, true);
    // Whichever side hears first sends the other into its pool.
    auto kill = [](Collider2D& other) { other.gameObject().SetActive(false); };
    // Both sides get the handler because the test does not assume which one is told first.
    bullet->GetComponent<ContactRecorder>()->onTriggerEnter = kill;
    unit->GetComponent<ContactRecorder>()->onTriggerEnter = kill;
    Msgs first = Steps();
    ASSERT_EQ(first.size(), 1u);
    // The first word names the receiver, and the receiver's handler switched off the other object.
    // "bullet enter unit" therefore means that the unit is the inactive one.
    GameObject* dead = first[0] == "bullet enter unit" ? unit : bullet;
    EXPECT_FALSE(dead->activeSelf());
    EXPECT_TRUE(Steps(2).empty());
    // Back from the pool it starts over, with no exit for the contact it lost.
    bullet->GetComponent<ContactRecorder>()->onTriggerEnter = nullptr;
    // Both handlers must be gone before the object returns, or the new enter would deactivate one
    // side again and cut the delivery to one message.
    unit->GetComponent<ContactRecorder>()->onTriggerEnter = nullptr;
    dead->SetActive(true);
    EXPECT_EQ(Sorted(Steps()), (Msgs{"bullet enter unit", "unit enter bullet"}));
}

TEST_F(PhysicsContacts, DisablingSendsNoExitAndReEnablingEntersAgain) {
    GameObject* unit = Object("unit", {0, 0});
    Circle(unit, 0.5f);
    GameObject* sensor = Object("sensor", {0.3f, 0});
    auto* col = Circle(sensor, 0.5f, true);
    EXPECT_EQ(Steps().size(), 2u);
    col->SetEnabled(false);
    EXPECT_TRUE(Steps(2).empty());
    // The point is 0.6 from the unit, outside its radius of 0.5, and 0.3 from the sensor. Only the
    // sensor could be found here, so the empty result shows that disabled colliders drop out of
    // queries too.
    EXPECT_TRUE(Physics2D::OverlapPointAll({0.6f, 0}).empty());
    col->SetEnabled(true);
    EXPECT_EQ(Sorted(Steps()), (Msgs{"sensor enter unit", "unit enter sensor"}));
}

TEST_F(PhysicsContacts, ShapeChangesKeepOngoingContacts) {
    GameObject* unit = Object("unit", {0, 0});
    Circle(unit, 0.5f);
    GameObject* sensor = Object("sensor", {0.8f, 0});
    auto* col = Circle(sensor, 0.5f, true);
    EXPECT_EQ(Steps().size(), 2u);
    // The three changes go into one step and keep the overlap: the centre moves to 0.8 + 0.05 *
    // 1.2 = 0.86, while the radii add up to at least 0.5 + 0.6 = 1.1. Rebuilding the shape must
    // therefore not show as an exit and a new enter.
    col->radius = 0.6f;                             // resized in place
    col->offset = {0.05f, 0};                       //
    sensor->transform().localScale = {1.2f, 1, 1};  // scale tween
    EXPECT_TRUE(Steps(2).empty());
    auto* rb = Body(sensor, Type::Kinematic);  // moves to a rigidbody's body
    EXPECT_TRUE(Steps(2).empty());
    col->isTrigger = false;  // a solid kinematic body now: Box2D has no pair for it
    EXPECT_EQ(Sorted(Steps()), (Msgs{"sensor exit unit", "unit exit sensor"}));
    rb->bodyType = Type::Dynamic;  // a dynamic one collides
    EXPECT_EQ(Sorted(Steps()), (Msgs{"sensor hit unit", "unit hit sensor"}));
    // Changing the kind of contact closes the solid one and opens the trigger one in the same
    // step, hence four messages.
    col->isTrigger = true;  // the same pair, now as triggers
    EXPECT_EQ(Sorted(Steps()), (Msgs{"sensor enter unit", "sensor unhit unit", "unit enter sensor",
                                     "unit unhit sensor"}));
    rb->bodyType = Type::Static;  // still trigger-only: the pair carries over
    EXPECT_TRUE(Steps(2).empty());
    // Even scaled by 1.2 the radius is only 0.12, so the reach of 0.62 falls short of the distance
    // between the centres.
    col->radius = 0.1f;  // now apart
    EXPECT_EQ(Sorted(Steps()), (Msgs{"sensor exit unit", "unit exit sensor"}));
}

TEST_F(PhysicsContacts, LayerChangeIsPickedUpBeforeTheNextStep) {
    GameObject* unit = Object("unit", {0, 0}, Layers::kPlayer);
    Circle(unit, 0.5f);
    GameObject* bullet = Object("bullet", {0.2f, 0}, Layers::kPlayerBullet);
    Circle(bullet, 0.1f, true);
    EXPECT_TRUE(Steps().empty());
    // Neither object moves in this test. Only the layer filter changes, and a running contact has
    // to follow it in both directions.
    unit->layer = Layers::kEnemy;
    EXPECT_EQ(Sorted(Steps()), (Msgs{"bullet enter unit", "unit enter bullet"}));
    unit->layer = Layers::kPlayer;
    EXPECT_EQ(Sorted(Steps()), (Msgs{"bullet exit unit", "unit exit bullet"}));
    // The matrix itself can change too.
    Physics2D::SetLayerCollision(Layers::kPlayer, Layers::kPlayerBullet, true);
    // Both objects kept their layers, so this enter can come only from the changed matrix being
    // applied to a pair that already overlaps.
    EXPECT_EQ(Sorted(Steps()), (Msgs{"bullet enter unit", "unit enter bullet"}));
}

TEST_F(PhysicsContacts, EdgeTouchingTwoSegmentsEntersAndExitsOnce) {
    GameObject* wall = Object("wall", {0, 0});
    auto* edge = wall->AddComponent<EdgeCollider2D>();
    edge->SetPoints({{-2, 1}, {0, 0}, {2, 1}});  // a V with its corner at the origin
    // The centre is 0.2 / sqrt(1.25), about 0.18, from either arm of the V, so the radius of 0.3
    // touches both segments. Messages are counted per pair of colliders, not per segment.
    GameObject* sensor = Object("sensor", {0, 0.2f});
    Circle(sensor, 0.3f, true);
    EXPECT_EQ(Sorted(Steps()), (Msgs{"sensor enter wall", "wall enter sensor"}));
    MoveTo(sensor, {0, 5});
    EXPECT_EQ(Sorted(Steps()), (Msgs{"sensor exit wall", "wall exit sensor"}));
}

TEST_F(PhysicsContacts, CollisionReportsTheOtherSideAndANormalTowardsTheReceiver) {
    GameObject* wall = Object("wall", {2, 0});
    Box(wall, {1, 4});
    GameObject* ball = Object("ball", {0, 0});
    Circle(ball, 0.5f);
    Body(ball, Type::Dynamic, {6, 0});
    // The near face of the wall is at x = 1.5, so the ball touches it at x = 1 after about 10
    // frames. Unstopped it would reach x = 3 in these 30.
    Msgs all = Steps(30);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(Sorted(all), (Msgs{"ball hit wall", "wall hit ball"}));
    const Collision2D& atBall = ball->GetComponent<ContactRecorder>()->lastHit;
    // Seen from the receiver, collider is the other side and otherCollider its own; rigidbody also
    // belongs to the other side, as the check at the wall shows.
    EXPECT_EQ(atBall.collider, wall->GetComponent<Collider2D>());
    EXPECT_EQ(atBall.otherCollider, ball->GetComponent<Collider2D>());
    EXPECT_NEAR(atBall.normal.x, -1.0f, 1e-4f);
    // This is the speed of approach, close to 6, and not what remains once the wall has stopped
    // the ball.
    EXPECT_GT(atBall.relativeVelocity.x, 5.0f);
    EXPECT_GE(atBall.contactCount, 1);
    const Collision2D& atWall = wall->GetComponent<ContactRecorder>()->lastHit;
    EXPECT_NEAR(atWall.normal.x, 1.0f, 1e-4f);
    EXPECT_EQ(atWall.rigidbody, ball->GetComponent<Rigidbody2D>());
    // The wall stopped the ball.
    EXPECT_LT(ball->transform().position().x, 1.0f + 1e-2f);
}

TEST_F(PhysicsContacts, StaticAndKinematicSolidsDoNotMeetButTriggersDo) {
    GameObject* a = Object("a", {0, 0});
    Circle(a, 0.5f);
    GameObject* b = Object("b", {0.3f, 0});
    Circle(b, 0.5f);
    Body(b, Type::Kinematic);
    EXPECT_TRUE(Steps().empty());
    // Position and body type stay the same, so the trigger flag alone turns the silent overlap
    // into a contact.
    b->GetComponent<CircleCollider2D>()->isTrigger = true;
    EXPECT_EQ(Sorted(Steps()), (Msgs{"a enter b", "b enter a"}));
}

TEST_F(PhysicsContacts, ChildColliderReportsToItsObjectAndTheRigidbodyObject) {
    GameObject* unit = Object("unit", {0, 0});
    Circle(unit, 0.5f);
    GameObject* root = Object("root", {-3, 0});
    auto* rb = Body(root, Type::Kinematic, {3, 0});
    GameObject* tip = Object("tip", {0.5f, 0}, Layers::kDefault, &root->transform());
    auto* tipCol = Circle(tip, 0.1f, true);
    // Checked before any step: the collider already knows the rigidbody on its parent.
    EXPECT_EQ(tipCol->attachedRigidbody(), rb);
    // The tip starts at x = -2.5 and reaches the unit's edge at x = -0.6 after ~38 frames.
    EXPECT_TRUE(Steps(30).empty());
    // After 45 frames the tip is at x = -0.25, inside the unit. The root has no collider of its
    // own but hears the contact through its rigidbody, while the unit is told once and about the
    // tip, not the root.
    EXPECT_EQ(Sorted(Steps(15)), (Msgs{"root enter unit", "tip enter unit", "unit enter tip"}));
}

}  // namespace
