// The small scenery and interface components: the ring collider, the scrolling backgrounds, the
// billboard, the spinning ring, the pouring cup, the testing key bindings and the touch drag.
#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include "engine/input/input.h"
#include "engine/render/sprite_renderer.h"
#include "game/presentation/key_code_commands.h"
#include "game/presentation/scenery.h"
#include "support/runtime_fixture.h"

using namespace game;
using game::testing::RuntimeFixture;

namespace {
// Exercises small components one at a time in a nearly bare scene. A test adds a component, sets
// its public fields, and then either steps the runtime, so that its start and frame updates run,
// or calls its working method with a chosen amount, which gives results that can be worked out by
// hand. The ring's points come from a static function and are tested without any scene.
class SceneryTest : public RuntimeFixture {};
}  // namespace

TEST(RingCollider, EndPointsOpenTheRing) {
    // 20 points with 5 left out: 16 points over 15/20 of the circle.
    auto open = CustomRingEdgeCollider::RingPoints(5.0f, 20, 5);
    ASSERT_EQ(open.size(), 16u);
    // The 16 points bound 15 segments, each a twentieth of the circle, so the last one sits at 270
    // degrees, near (0, -5).
    const float last = 2.0f * glm::pi<float>() * 15.0f / 20.0f;
    EXPECT_NEAR(open.back().x, 5.0f * std::cos(last), 1e-4);
    EXPECT_NEAR(open.back().y, 5.0f * std::sin(last), 1e-4);
    // No end points: closed, the last point repeats the first.
    auto closed = CustomRingEdgeCollider::RingPoints(2.0f, 20, 0);
    ASSERT_EQ(closed.size(), 21u);
    EXPECT_NEAR(closed.back().x, closed.front().x, 1e-4);
    EXPECT_NEAR(closed.back().y, closed.front().y, 1e-4);
    // At least three points, and never every point left out.
    EXPECT_EQ(CustomRingEdgeCollider::RingPoints(1.0f, 1, 0).size(), 4u);
    // Leaving out 50 of 10 is cut down until one segment remains, which has two end points.
    EXPECT_EQ(CustomRingEdgeCollider::RingPoints(1.0f, 10, 50).size(), 2u);
}

TEST_F(SceneryTest, TheRingColliderShapesItsEdgeCollider) {
    auto* go = scene->CreateObject("Ring");
    auto* edge = go->AddComponent<engine::EdgeCollider2D>();
    auto* ring = go->AddComponent<CustomRingEdgeCollider>();
    ring->endPoints = 5;
    ring->DrawRing();
    // The test never assigns this field: the ring finds the collider on its own object. The 16
    // points match twenty with five left out.
    EXPECT_EQ(ring->edgeCollider.Get(), edge);
    EXPECT_EQ(edge->pointCount(), 16);
}

TEST_F(SceneryTest, BackgroundsScrollLeftAndTheLeftmostWrapsToTheRight) {
    auto* p = Add<Parallax>("Parallax");
    for (int i = 0; i < 3; ++i) {
        auto* go = scene->CreateObject("Background");
        auto* sr = go->AddComponent<engine::SpriteRenderer>();
        sr->size = {10.0f, 10.0f};
        // The sprites are 10 wide but stand 9.9 apart, so neighbours overlap by 0.1. The width
        // expected below is that spacing and not the sprite's size.
        go->transform().SetPosition({static_cast<float>(i) * 9.9f, 0.0f, 0.0f});
        p->backgrounds.emplace_back(go);
    }
    rt.Step();  // Start measures the width
    EXPECT_NEAR(p->backgroundWidth, 9.9f, 1e-4);
    EXPECT_EQ(p->rightmostIndex, 2);
    // The first background is now at -9, short of the -9.9 at which it wraps.
    p->Scroll(9.0f);
    EXPECT_EQ(p->leftmostIndex, 0);
    p->Scroll(1.0f);  // the first one reaches -9.9 (and past): it moves behind the last
    EXPECT_EQ(p->leftmostIndex, 1);
    EXPECT_EQ(p->rightmostIndex, 0);
    // After 10 in all, the others stand at -0.1 and 9.8, and the first goes from -10 to 9.8 + 9.9
    // = 19.7. Placing it relative to the last one keeps the spacing even when a scroll overshoots
    // the limit.
    EXPECT_NEAR(p->backgrounds[0]->transform().position().x,
                p->backgrounds[2]->transform().position().x + 9.9f, 1e-4);
    // Moving only while asked to.
    const float x = p->backgrounds[1]->transform().position().x;
    // The direct Scroll calls above moved the strip without the movement flag; the frame updates
    // do so only once it is set.
    rt.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(p->backgrounds[1]->transform().position().x, x);
    p->SetMovement(true);
    rt.StepSeconds(0.5);
    EXPECT_LT(p->backgrounds[1]->transform().position().x, x);
}

TEST_F(SceneryTest, TheBillboardMirrorsOnceAndTiltsUnlessTold) {
    auto* parent = scene->CreateObject("Parent");
    auto* go = scene->CreateObject("Billboard", &parent->transform());
    auto* look = go->AddComponent<lookAtCamera>();
    rt.Step();
    EXPECT_FLOAT_EQ(go->transform().localScale.x, -1.0f);
    const glm::vec3 e = glm::degrees(glm::eulerAngles(go->transform().rotation()));
    EXPECT_NEAR(e.x, 30.0f, 1e-3);
    // A second call must not flip the sign again, or the picture would turn back to its unmirrored
    // side.
    look->Rot();  // already mirrored: it stays so
    EXPECT_FLOAT_EQ(go->transform().localScale.x, -1.0f);
}

TEST_F(SceneryTest, TheRingTurnsClockwiseByDefault) {
    auto* ring = Add<RingMover>("Ring");
    ring->Turn(1.0f);
    EXPECT_NEAR(glm::degrees(glm::eulerAngles(ring->transform().rotation()).z), -30.0f, 1e-3);
    ring->clockwise = false;
    // The turn adds to the present angle at 30 degrees per unit: -30 + 2 × 30 = 30.
    ring->Turn(2.0f);
    EXPECT_NEAR(glm::degrees(glm::eulerAngles(ring->transform().rotation()).z), 30.0f, 1e-3);
}

TEST_F(SceneryTest, AHeldCupPoursABallEverySpawnInterval) {
    auto* cup = Add<CupHandler>("Cup");
    int made = 0;
    // Stands in for the real ball and counts the calls. The counter is captured by reference, so
    // it must outlive the cup's steps.
    cup->ballTemplate = [&made](engine::Transform* parent) {
        ++made;
        return engine::CreateObject("Ball", parent);
    };
    rt.Step();
    cup->Step(1.0f);
    EXPECT_EQ(made, 0);  // not held
    cup->isTouching = true;
    // Five steps of 0.25 make 1.25 of held time and two balls; the full unit before it, not held,
    // made none.
    for (int i = 0; i < 5; ++i)
        cup->Step(0.25f);
    EXPECT_EQ(made, 2);
    // A negative z angle is a clockwise tilt, which the cup takes on while held.
    EXPECT_LT(glm::degrees(glm::eulerAngles(cup->transform().rotation()).z), -1.0f);
}

TEST_F(SceneryTest, KeyBindingsRaiseTheirActionOnKeyDownOnly) {
    auto* input = rt.AddSystem(std::make_unique<engine::InputSystem>());
    auto* keys = Add<KeyCodeCommands>("Keys");
    int c = 0, v = 0;
    keys->keyCodesDefined = {{engine::Key::C, [&] { ++c; }, ""},
                             {engine::Key::V, [&] { ++v; }, ""}};
    input->InjectKey(engine::Key::C, true);
    rt.Step();
    // The key stays down over two steps, yet the action runs once. V is bound too but never
    // pressed, so its count also shows that a key raises only its own action.
    rt.Step();  // held, not pressed again
    input->InjectKey(engine::Key::C, false);
    rt.Step();
    EXPECT_EQ(c, 1);
    EXPECT_EQ(v, 0);
}

TEST_F(SceneryTest, TheTouchDragReadsTheFirstMovingFinger) {
    auto* input = rt.AddSystem(std::make_unique<engine::InputSystem>());
    Add<MobileInputManager>("Mobile");
    EXPECT_NE(MobileInputManager::instance, nullptr);
    input->InjectTouch(0, engine::TouchPhase::Began, {100, 100});
    rt.Step();
    // A finger that has just landed gives no drag, although its position is far from zero.
    EXPECT_EQ(MobileInputManager::mobileX(), 0.0f);
    input->InjectTouch(0, engine::TouchPhase::Moved, {130, 90});
    rt.Step();
    // The drag is the change since the last position: 130 - 100 = 30 across and 90 - 100 = -10 for
    // y.
    EXPECT_FLOAT_EQ(MobileInputManager::mobileX(), 30.0f);
    EXPECT_FLOAT_EQ(MobileInputManager::mobileY(), -10.0f);
}
