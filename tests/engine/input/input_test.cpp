/*
 * Checks what a game reads from input frame by frame. The Inject calls only queue events;
 * rt.Step() applies them in order, sets the flags that last one frame and clears those of the
 * frame before. Results are read both from the InputSystem itself and through the static Input and
 * Screen, which look at the current system and fall back to defaults when there is none. The
 * screen size is the exception to the queue and changes at once. The last test covers the mapping
 * between keys and their names.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <memory>

namespace engine {
namespace {

// Adding the system to the runtime also makes it the one the static Input and Screen read. The
// runtime owns it, so in is valid only as long as rt.
struct InputTest : ::testing::Test {
    Runtime rt;
    InputSystem* in = rt.AddSystem(std::make_unique<InputSystem>());
};

TEST_F(InputTest, InjectedEventsApplyAtTheNextTickOnly) {
    in->InjectPointerDown({10, 20});
    EXPECT_FALSE(Input::GetMouseButton(0));
    rt.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(10, 20));
    // A step with nothing queued ends the Down flag but keeps the button held.
    rt.Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    in->InjectPointerMove({40, 60});
    rt.Step();
    // The delta is measured from the last frame's position: (40 - 10, 60 - 20) = (30, 40).
    EXPECT_EQ(in->mouseDelta(), glm::vec2(30, 40));
    in->InjectPointerUp({40, 60});
    rt.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    rt.Step();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(in->mouseDelta(), glm::vec2(0.0f));
}

// After a quick click the held state is already false when the frame reads it, so only the pressed
// and released flags show that it happened.
TEST_F(InputTest, PressAndReleaseInOneFrameAreBothSeenAndKeptInOrder) {
    in->InjectPointerDown({5, 5});
    in->InjectPointerMove({8, 5});
    in->InjectPointerUp({8, 5});
    rt.Step();
    EXPECT_TRUE(in->pointerPressed());
    EXPECT_TRUE(in->pointerReleased());
    EXPECT_FALSE(in->pointerHeld());
    ASSERT_EQ(in->pointerEvents().size(), 3u);
    EXPECT_EQ(in->pointerEvents()[0].type, PointerRawEvent::Type::Down);
    EXPECT_EQ(in->pointerEvents()[1].type, PointerRawEvent::Type::Move);
    EXPECT_EQ(in->pointerEvents()[2].type, PointerRawEvent::Type::Up);
    // The mouse reports pointer id -1, which keeps it apart from touches, whose events carry their
    // finger id.
    EXPECT_EQ(in->pointerEvents()[2].pointerId, -1);
    rt.Step();
    EXPECT_TRUE(in->pointerEvents().empty());
}

TEST_F(InputTest, TouchPhasesAdvanceFrameByFrameAndDriveTheMouse) {
    in->InjectTouch(3, TouchPhase::Began, {100, 100});
    rt.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));  // simulated from the touch
    rt.Step();
    // No event came for the finger in this step, so its phase moves on from Began by itself.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    in->InjectTouch(3, TouchPhase::Moved, {110, 90});
    in->InjectTouch(3, TouchPhase::Moved, {120, 80});
    rt.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta covers the whole frame, (120 - 100, 80 - 100) = (20, -20), and not just the last
    // move of (10, -10).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(20, -20));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(120, 80));
    in->InjectTouch(3, TouchPhase::Ended, {120, 80});
    rt.Step();
    // An ended touch stays listed for the frame that reports it and is dropped by the next step,
    // so the count reaches 0 one step later.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    rt.Step();
    EXPECT_EQ(Input::touchCount(), 0);
    // Only real touch events reach the pointer stream: no duplicated mouse events.
    in->InjectTouch(1, TouchPhase::Began, {1, 1});
    rt.Step();
    ASSERT_EQ(in->pointerEvents().size(), 1u);
    EXPECT_EQ(in->pointerEvents()[0].pointerId, 1);
}

// Only Began creates a touch. A move or an end for a finger that never began adds no touch and no
// pointer event.
TEST_F(InputTest, TouchEventsForUnknownFingersAreIgnored) {
    in->InjectTouch(7, TouchPhase::Moved, {1, 1});
    in->InjectTouch(8, TouchPhase::Ended, {1, 1});
    rt.Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(in->pointerEvents().empty());
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // out of range reads a default touch
}

TEST_F(InputTest, KeysHaveHeldDownAndUpStates) {
    in->InjectKey(Key::Space, true);
    rt.Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKey(Key::Space));
    rt.Step();
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKey(Key::Space));
    in->InjectKey(Key::Space, false);
    rt.Step();
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    EXPECT_FALSE(Input::GetKey(Key::Space));
    // A tap inside one frame.
    in->InjectKey(Key::R, true);
    // Both flags are set in the same frame while the held state ends as up, just as for a pointer
    // click.
    in->InjectKey(Key::R, false);
    rt.Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::R));
    EXPECT_TRUE(Input::GetKeyUp(Key::R));
    EXPECT_FALSE(Input::GetKey(Key::R));
}

TEST_F(InputTest, ReleaseAllLetsGoOfEverything) {
    in->InjectKey(Key::A, true);
    in->InjectPointerDown({3, 3});
    in->InjectTouch(0, TouchPhase::Began, {9, 9});
    rt.Step();
    in->InjectReleaseAll();
    rt.Step();
    EXPECT_FALSE(Input::GetKey(Key::A));
    EXPECT_TRUE(Input::GetKeyUp(Key::A));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // The touch is not removed at once: it stays readable for this frame as Canceled, so its owner
    // can tell this from a normal Ended.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

// The window's focus arrives like any other event: at the next tick, flagged for that frame.
TEST_F(InputTest, FocusChangesApplyAtTheNextTickForOneFrame) {
    EXPECT_TRUE(in->hasFocus());
    in->InjectFocus(false);
    // Still focused, because the change is only queued until the step.
    EXPECT_TRUE(Input::hasFocus());
    rt.Step();
    EXPECT_FALSE(Input::hasFocus());
    EXPECT_TRUE(Input::focusLostThisFrame());
    in->InjectFocus(false);  // no change: no new flag
    rt.Step();
    EXPECT_FALSE(Input::focusLostThisFrame());
    in->InjectFocus(true);
    rt.Step();
    EXPECT_TRUE(in->hasFocus());
    EXPECT_TRUE(in->focusGainedThisFrame());
    EXPECT_FALSE(in->focusLostThisFrame());
}

// No step is needed between setting and reading. Sizes below 1 are raised to 1, so 0 and -5 both
// read as 1 and a division by width or height cannot meet zero.
TEST_F(InputTest, ScreenSizeIsImmediateAndClamped) {
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    in->SetScreenSize(540, 960);
    EXPECT_EQ(Screen::width(), 540);
    in->SetScreenSize(0, -5);
    EXPECT_EQ(Screen::width(), 1);
    EXPECT_EQ(Screen::height(), 1);
}

// Uses no fixture, so no system exists here. This also relies on the systems of earlier tests
// having stopped being current when they were destroyed. Focus reads as true, so code that pauses
// on lost focus keeps running.
TEST(InputStatics, ReadAsNothingWithoutAnInputSystem) {
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::hasFocus());
    EXPECT_FALSE(Input::focusLostThisFrame());
    EXPECT_FALSE(Input::GetKeyDown(Key::A));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Screen::width(), 1080);
}

// Letter case does not matter, a lone digit means the Alpha key, and a name that matches no key
// gives Unknown.
TEST(KeyNames, ParseNamesAndSingleCharacters) {
    struct Case {
        const char* name;
        Key key;
    } cases[] = {{"A", Key::A},           {"z", Key::Z},           {"7", Key::Alpha7},
                 {"Alpha1", Key::Alpha1}, {"space", Key::Space},   {" ", Key::Space},
                 {"Enter", Key::Return},  {"F12", Key::F12},       {"leftarrow", Key::LeftArrow},
                 {"", Key::Unknown},      {"Banana", Key::Unknown}};
    for (const Case& c : cases)
        EXPECT_EQ(KeyFromName(c.name), c.key) << c.name;
    // Every key from 1 up to, but not including, Count must come back from its own name. A new key
    // without a name, or sharing one with another key, fails here.
    for (int k = 1; k < static_cast<int>(Key::Count); ++k)
        EXPECT_EQ(KeyFromName(KeyName(static_cast<Key>(k))), static_cast<Key>(k));
}

}  // namespace
}  // namespace engine
