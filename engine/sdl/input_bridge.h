// Translates SDL events into the engine's input injection calls and reports what the frame
// loop must react to (quit, focus, resize, the overlay key).
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/input/input.h"

union SDL_Event;

namespace engine::sdl {

class Window;

struct EventOutcome {
    bool quit = false;
    bool focusChanged = false;
    bool resized = false;
    bool toggleOverlay = false;
};

class InputBridge {
  public:
    // input may be null (events are then only read for quit/focus/resize).
    InputBridge(InputSystem* input, Window* window) : input_(input), window_(window) {}

    // Drains the SDL event queue.
    EventOutcome Pump();
    // One event; exposed for tests that build events themselves.
    void Handle(const SDL_Event& e, EventOutcome& out);

    // False while the window is in the background or minimised.
    bool focused() const { return focused_ && !minimised_; }
    void SetInput(InputSystem* input) { input_ = input; }
    // With a logical size the renderer already maps mouse positions into it (and finger
    // positions go to it rather than to the window's pixels).
    void SetLogicalSize(int width, int height) {
        logicalW_ = width;
        logicalH_ = height;
    }

    // The engine's key for an SDL key code (Key::Unknown when it has none).
    static Key MapKey(int32_t sdlKeycode);

  private:
    int FingerSlot(int64_t fingerId, bool create);
    glm::vec2 MousePixels(int x, int y) const;
    InputSystem* input_;
    Window* window_;
    bool focused_ = true;
    bool minimised_ = false;
    int logicalW_ = 0, logicalH_ = 0;
    std::unordered_map<int64_t, int> fingers_;  // SDL finger id -> engine finger id (0..9)
};

}  // namespace engine::sdl
