/*
 * Feeds hand-built SDL events through an InputBridge and checks what the InputSystem reports. The
 * fixture holds a runtime with one input system and a 200 x 400 offscreen window, and the event
 * tests each build their own bridge over the two. Control runs from Handle to Step to the queries:
 * key, touch and pointer state is read after a frame has run. Key mapping is a static function, so
 * it is tested without the fixture.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/input/input.h"
#include "engine/sdl/input_bridge.h"
#include "sdl_test_support.h"

namespace {

using namespace engine;
using engine::sdl::EventOutcome;
using engine::sdl::InputBridge;

TEST(InputBridgeTest, MapsKeysByName) {
    EXPECT_EQ(InputBridge::MapKey(SDLK_a), Key::A);
    EXPECT_EQ(InputBridge::MapKey(SDLK_z), Key::Z);
    EXPECT_EQ(InputBridge::MapKey(SDLK_7), Key::Alpha7);
    EXPECT_EQ(InputBridge::MapKey(SDLK_F12), Key::F12);
    // The keypad key folds into the main Return, so game code has one key to test for.
    EXPECT_EQ(InputBridge::MapKey(SDLK_KP_ENTER), Key::Return);
    EXPECT_EQ(InputBridge::MapKey(SDLK_LEFT), Key::LeftArrow);
    EXPECT_EQ(InputBridge::MapKey(SDLK_CAPSLOCK), Key::Unknown);
}

class InputBridgeEventsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sdltest::UseHeadlessDrivers();
        // A fatal failure here makes the test framework skip the test body, so the tests can rely
        // on an open window.
        ASSERT_TRUE(window_.Open(cfg(), nullptr));
        rt_.AddSystem(std::make_unique<InputSystem>());
        // The runtime owns the system; this is a borrowed pointer, valid as long as rt_ is.
        input_ = rt_.GetSystem<InputSystem>();
        // Matches the window size, so both give the same pixel coordinates.
        input_->SetScreenSize(200, 400);
    }
    static engine::sdl::WindowConfig cfg() {
        engine::sdl::WindowConfig c;
        c.offscreen = true;
        c.width = 200;
        c.height = 400;
        return c;
    }
    Runtime rt_;
    engine::sdl::Window window_;
    InputSystem* input_ = nullptr;
    EventOutcome out_;
};

TEST_F(InputBridgeEventsTest, TouchesArriveInPixelsWithSmallFingerIds) {
    InputBridge bridge(input_, &window_);
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 5;
    e.tfinger.fingerId = 123456789;
    // SDL reports finger positions as fractions of the window: 0.25 of 200 gives x = 50 and 0.5 of
    // 400 gives y = 200.
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.5f;
    bridge.Handle(e, out_);
    rt_.Step();
    ASSERT_EQ(input_->touchCount(), 1);
    EXPECT_EQ(input_->GetTouch(0).fingerId, 0);
    EXPECT_FLOAT_EQ(input_->GetTouch(0).position.x, 50.0f);
    EXPECT_FLOAT_EQ(input_->GetTouch(0).position.y, 200.0f);
    EXPECT_TRUE(input_->pointerPressed()) << "the first touch drives the pointer";

    // The rest of the event is kept, so the release carries the same finger id as the press.
    e.type = SDL_FINGERUP;
    bridge.Handle(e, out_);
    rt_.Step();
    EXPECT_TRUE(input_->pointerReleased());
}

TEST_F(InputBridgeEventsTest, MouseEventsMadeUpFromTouchesAreIgnored) {
    InputBridge bridge(input_, &window_);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    // SDL can turn a touch into mouse events as well and marks them with this id. If they got
    // through, one touch would count twice.
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    bridge.Handle(e, out_);
    rt_.Step();
    EXPECT_FALSE(input_->pointerHeld());
    e.button.which = 0;
    bridge.Handle(e, out_);
    rt_.Step();
    EXPECT_TRUE(input_->pointerHeld());
}

TEST_F(InputBridgeEventsTest, KeysAndFocusLoss) {
    InputBridge bridge(input_, &window_);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_SPACE;
    bridge.Handle(e, out_);
    rt_.Step();
    EXPECT_TRUE(input_->GetKeyDown(Key::Space));
    // Losing focus releases what was held so nothing sticks down after returning.
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    bridge.Handle(e, out_);
    // The focus change is reported by Handle at once, while the key release is checked after the
    // next Step.
    EXPECT_TRUE(out_.focusChanged);
    EXPECT_FALSE(bridge.focused());
    rt_.Step();
    EXPECT_FALSE(input_->GetKey(Key::Space));
}

}  // namespace
