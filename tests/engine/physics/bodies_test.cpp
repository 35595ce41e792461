/*
 * Drives 2D physics frame by frame and checks where bodies, transforms and colliders end up. The
 * tests build objects with the fixture's helpers, step the runtime, then compare transforms, body
 * values or Physics2D queries with distances worked out by hand. Sixty frames make one second at
 * normal time scale, so a speed v covers v * n / 60 units in n frames. Two tests leave motion
 * aside: one tears down a scene after its runtime has gone, the other feeds in NaN and reads the
 * log.
 */
#include <gtest/gtest.h>

#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"

#include "physics_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

using Type = Rigidbody2D::BodyType;

struct PhysicsBodies : PhysicsFixture {
    // Turns the x axis by the rotation and measures the angle of the result, so the answer lies
    // within -180 to 180 degrees and whole turns are lost. Expected angles must stay inside that
    // range.
    static float ZDegrees(const Transform& t) {
        glm::vec3 r = t.rotation() * glm::vec3(1, 0, 0);
        return glm::degrees(std::atan2(r.y, r.x));
    }
};

// Solid bodies are moved by Box2D, trigger-only ones by us: both must look the same.
struct PhysicsMoving : PhysicsBodies, ::testing::WithParamInterface<bool> {};

TEST_P(PhysicsMoving, DynamicVelocityMovesAndTurnsTheTransform) {
    GameObject* go = Object("ball", {1, 2});
    go->transform().localPosition.z = 0.25f;
    Circle(go, 0.5f, GetParam());
    auto* rb = Body(go, Type::Dynamic, {3, 0});
    rb->angularVelocity = 45.0f;
    // One second: x goes from 1 to 1 + 3 = 4, and 45 degrees per second gives a turn of 45
    // degrees.
    rt.StepFrames(60);
    EXPECT_NEAR(go->transform().position().x, 4.0f, 1e-3f);
    EXPECT_NEAR(go->transform().position().y, 2.0f, 1e-5f);
    EXPECT_EQ(go->transform().position().z, 0.25f);  // 2D bodies keep the depth
    EXPECT_NEAR(ZDegrees(go->transform()), 45.0f, 1e-2f);
    EXPECT_NEAR(rb->position().x, 4.0f, 1e-3f);
    EXPECT_NEAR(rb->rotation(), 45.0f, 1e-2f);
    EXPECT_NEAR(rb->velocity.x, 3.0f, 1e-5f);
    EXPECT_NEAR(rb->angularVelocity, 45.0f, 1e-3f);
    // The target replaces one step of motion and leaves the velocity alone. The 20 frames after it
    // add 3 * 20 / 60 = 1, which takes x from -1 to 0.
    rb->MovePosition({-1, 0});
    rt.Step();
    EXPECT_NEAR(go->transform().position().x, -1.0f, 1e-4f);
    rt.StepFrames(20);  // its own velocity again
    EXPECT_NEAR(go->transform().position().x, 0.0f, 1e-3f);
}

// The parameter is passed on as the trigger flag of the circle, so false runs as Solid and true as
// Trigger with identical expected numbers.
INSTANTIATE_TEST_SUITE_P(SolidAndTrigger, PhysicsMoving, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Trigger" : "Solid");
                         });

TEST_F(PhysicsBodies, GameCodeMovingTheTransformTeleportsTheBody) {
    GameObject* go = Object("ball", {0, 0});
    auto* rb = Body(go, Type::Dynamic, {6, 0});
    rt.StepFrames(10);
    EXPECT_NEAR(go->transform().position().x, 1.0f, 1e-4f);
    // The velocity must survive the teleport: ten more frames at 6 units per second add 1, so x
    // ends at -5 + 1 = -4. Had the body kept its old place, x would be near 2.
    MoveTo(go, {-5, 3});
    rt.StepFrames(10);
    EXPECT_NEAR(go->transform().position().x, -4.0f, 1e-4f);
    EXPECT_NEAR(go->transform().position().y, 3.0f, 1e-5f);
    rb->velocity = {0, 0};
    rt.StepFrames(5);
    EXPECT_NEAR(go->transform().position().x, -4.0f, 1e-4f);
}

TEST_F(PhysicsBodies, KinematicMovePositionAndSimulatedFlag) {
    GameObject* go = Object("mover", {0, 0});
    auto* rb = Body(go, Type::Kinematic, {1, 0});
    // For this one step the target wins over the velocity; x lands on 2, not on 2 + 1/60, which
    // the tolerance would reject.
    rb->MovePosition({2, 1});
    rt.Step();
    EXPECT_NEAR(go->transform().position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(go->transform().position().y, 1.0f, 1e-4f);
    rt.StepFrames(60);  // back to its own velocity
    EXPECT_NEAR(go->transform().position().x, 3.0f, 1e-3f);
    // With the flag off the velocity of 1 no longer counts; otherwise these 30 frames would add
    // half a unit.
    rb->simulated = false;
    rt.StepFrames(30);
    EXPECT_NEAR(go->transform().position().x, 3.0f, 1e-3f);
}

TEST_F(PhysicsBodies, StoppingTimeStopsTheWorld) {
    GameObject* go = Object("ball", {0, 0});
    Body(go, Type::Dynamic, {6, 0});
    rt.time.SetTimeScale(0.0f);
    rt.StepFrames(10);
    // Exact comparison on purpose: at time scale zero not even a rounding-sized move is accepted.
    EXPECT_EQ(go->transform().position().x, 0.0f);
    rt.time.SetTimeScale(0.5f);  // half speed: half the distance per frame
    // 6 * 0.5 * 10 / 60 = 0.5.
    rt.StepFrames(10);
    EXPECT_NEAR(go->transform().position().x, 0.5f, 1e-4f);
}

TEST_F(PhysicsBodies, RigidbodyComingAndGoingMovesItsColliders) {
    GameObject* root = Object("root", {0, 0});
    GameObject* child = Object("child", {1, 0}, Layers::kDefault, &root->transform());
    auto* col = Circle(child, 0.25f);
    rt.Step();
    EXPECT_EQ(col->attachedRigidbody(), nullptr);
    auto* rb = Body(root, Type::Kinematic, {0, 2});
    rt.Step();
    EXPECT_EQ(col->attachedRigidbody(), rb);
    // Together with the step above this makes 30 frames, so the root has risen by 1 and the
    // child's circle is centred on (1, 1).
    rt.StepFrames(29);  // half a second at 2 units per second
    EXPECT_NE(Physics2D::OverlapPoint({1, 1}), nullptr);
    // Disabling the rigidbody releases the collider but must not remove it: it still follows its
    // transform, so the root at (0, 5) puts it at (1, 5).
    rb->SetEnabled(false);
    MoveTo(root, {0, 5});
    rt.Step();
    EXPECT_EQ(col->attachedRigidbody(), nullptr);
    EXPECT_NE(Physics2D::OverlapPoint({1, 5}), nullptr);
    // The collider had already left this body, so destroying the body must not take the shape
    // along.
    Destroy(rb);
    rt.Step();
    EXPECT_NE(Physics2D::OverlapPoint({1, 5}), nullptr);
}

// Steps without any change to the hierarchy skip the owner check; a later re-parenting must
// still move the collider onto its new ancestor's body and off it again.
TEST_F(PhysicsBodies, ReparentingAfterQuietStepsChangesTheBody) {
    GameObject* carrier = Object("carrier", {0, 0});
    auto* rb = Body(carrier, Type::Kinematic, {0, 2});
    GameObject* loose = Object("loose", {3, 0});
    auto* col = Circle(loose, 0.25f);
    rt.StepFrames(5);
    EXPECT_EQ(col->attachedRigidbody(), nullptr);
    loose->transform().SetParent(&carrier->transform(), true);
    rt.Step();
    EXPECT_EQ(col->attachedRigidbody(), rb);
    rt.StepFrames(30);  // carried half a second at 2 units per second
    EXPECT_NE(Physics2D::OverlapPoint(glm::vec2(loose->transform().position())), nullptr);
    // The carrier rises 31 * 2 / 60, about 1.03, since the attachment, so 0.9 leaves some margin.
    EXPECT_GT(loose->transform().position().y, 0.9f);
    loose->transform().SetParent(nullptr, true);
    rt.StepFrames(5);
    EXPECT_EQ(col->attachedRigidbody(), nullptr);
    // The carrier keeps rising during the next five frames, so an exactly unchanged position shows
    // that nothing carries the object any more.
    const glm::vec3 left = loose->transform().position();
    rt.StepFrames(5);
    EXPECT_EQ(loose->transform().position(), left);
}

TEST_F(PhysicsBodies, ComponentsMayOutliveTheirRuntime) {
    // A scene kept by hand past the runtime's end must not touch the dead physics world.
    auto keep = std::make_unique<Scene>(7, "Kept");
    {
        // The inner scope ends the runtime before the scene, which reverses the usual order of
        // teardown.
        Runtime other;
        GameObject* go = keep->CreateObject("loner");
        auto* c = go->AddComponent<CircleCollider2D>();
        go->AddComponent<Rigidbody2D>();
        other.Step();
        // The box is added after the only step, so the ignored pair joins a collider that has been
        // through a step with one that has not.
        Physics2D::IgnoreCollision(*c, *go->AddComponent<BoxCollider2D>());
    }
    // Component teardown runs here, with the runtime already destroyed. Getting past this call is
    // the whole check.
    keep->DestroyAll();
    SUCCEED();
}

}  // namespace

namespace {

TEST_F(PhysicsBodies, NonFiniteInputIsReportedAndContained) {
    // Must exist before the first step, because the messages checked below are logged while
    // stepping.
    LogCapture capture;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    GameObject* bad = Object("bad", {0, 0});
    Circle(bad, nan);
    GameObject* lost = Object("lost", {5, 0});
    Circle(lost, 0.5f, true);
    GameObject* fast = Object("fast", {0, 0});
    Body(fast, Type::Kinematic, {nan, 1});
    GameObject* good = Object("good", {0.2f, 0});
    Circle(good, 0.5f);
    // Stepping first gives "lost" a valid place at (5, 0), which is where it must stay once its
    // transform turns NaN.
    rt.StepFrames(2);
    MoveTo(lost, {nan, 0});
    rt.StepFrames(2);
    EXPECT_TRUE(capture.Contains(
        "[Physics] collider on \"bad\": size, offset or scale is not a finite number; no shape"));
    EXPECT_TRUE(
        capture.Contains("[Physics] object \"fast\": velocity is not a finite number; stopped"));
    EXPECT_TRUE(capture.ContainsSubstring("object \"lost\": position or rotation is not a finite"));
    // The whole velocity is cleared, including the y component, which was a valid 1.
    EXPECT_EQ(fast->GetComponent<Rigidbody2D>()->velocity, glm::vec2(0, 0));
    EXPECT_TRUE(Physics2D::OverlapCircleAll({nan, 0}, 1.0f).empty());
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {nan, 1}));
    // "bad" sits at the origin with a NaN radius; the hit on "good" shows that its neighbour still
    // works as usual.
    EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0})->gameObject().name, "good");
    EXPECT_EQ(Physics2D::OverlapPoint({5, 0})->gameObject().name, "lost");  // left where it was
}

}  // namespace
