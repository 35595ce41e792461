/*
 * Translates SDL's event queue into pointer, touch, wheel and key injections for an InputSystem,
 * and collects what the frame loop must handle itself. Pump passes each queued event to Handle,
 * which sets flags in a shared EventOutcome and injects the rest when an input is attached.
 * Positions are converted to the space the game draws in, either window pixels or the logical
 * size. The focus flags and the finger table persist between pumps, since a touch or a minimised
 * window usually spans many frames.
 */
#include "engine/sdl/input_bridge.h"

#include <SDL.h>

#include "engine/sdl/window.h"

namespace engine::sdl {

Key InputBridge::MapKey(int32_t k) {
    // Letters, digits and function keys map by offset, which relies on both enums listing them
    // consecutively: SDLK_c is two past SDLK_a, so it becomes the key two past Key::A. A reordered
    // Key enum would break this silently.
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE:
            return Key::Space;
        // The keypad's Enter, minus and plus share the main keys' values; its digits have no case
        // here and come out as Unknown.
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // a phone's back key is the game's Escape
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_LEFT:
            return Key::LeftArrow;
        case SDLK_RIGHT:
            return Key::RightArrow;
        case SDLK_UP:
            return Key::UpArrow;
        case SDLK_DOWN:
            return Key::DownArrow;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftControl;
        case SDLK_RCTRL:
            return Key::RightControl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            return Key::Minus;
        case SDLK_EQUALS:
            return Key::Equals;
        case SDLK_PLUS:
        case SDLK_KP_PLUS:
            return Key::Plus;
        case SDLK_COMMA:
            return Key::Comma;
        case SDLK_PERIOD:
            return Key::Period;
        case SDLK_SLASH:
            return Key::Slash;
        default:
            return Key::Unknown;
    }
}

glm::vec2 InputBridge::MousePixels(int x, int y) const {
    // SDL has already mapped mouse events into the logical size when one is set, so scaling again
    // would move them twice.
    if (logicalW_ > 0) return {static_cast<float>(x), static_cast<float>(y)};
    // Mouse coordinates come in window points; the game works in drawable pixels.
    const float sx = window_ ? window_->pixelsPerPointX() : 1.0f;
    // On a display with two pixels per point, a click at (100, 50) becomes (200, 100). Without a
    // window the scale is 1.
    const float sy = window_ ? window_->pixelsPerPointY() : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

// Gives a finger the same small slot number for as long as it stays down, taking the lowest one
// free. With slots 0 and 1 in use, lifting the first finger frees 0, and the next finger gets it.
// Returns -1 when every slot is taken, or when the finger is unknown and create is false.
int InputBridge::FingerSlot(int64_t fingerId, bool create) {
    if (auto it = fingers_.find(fingerId); it != fingers_.end()) return it->second;
    if (!create) return -1;
    for (int slot = 0; slot < InputSystem::kMaxTouches; ++slot) {
        bool used = false;
        for (auto& [id, s] : fingers_)
            used |= s == slot;
        if (!used) {
            fingers_[fingerId] = slot;
            return slot;
        }
    }
    return -1;
}

// For other buttons ok is false and the returned Left is only a filler, so the caller must test ok
// before using the value.
static MouseButton ToButton(Uint8 b, bool& ok) {
    ok = true;
    switch (b) {
        case SDL_BUTTON_LEFT:
            return MouseButton::Left;
        case SDL_BUTTON_RIGHT:
            return MouseButton::Right;
        case SDL_BUTTON_MIDDLE:
            return MouseButton::Middle;
        default:
            ok = false;
            return MouseButton::Left;
    }
}

// Flags in out are only ever set, never cleared, so one outcome can gather a whole queue of
// events.
void InputBridge::Handle(const SDL_Event& e, EventOutcome& out) {
    switch (e.type) {
        case SDL_QUIT:
            out.quit = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focused_ = false;
                    out.focusChanged = true;
                    // The releases for keys and buttons held at this moment may never reach the
                    // window, which would leave them stuck down in the game.
                    if (input_) input_->InjectReleaseAll();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused_ = true;
                    out.focusChanged = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    // Kept apart from focused_ because the two change through different events;
                    // focused() needs both to be right, so a restored window without focus still
                    // counts as background.
                    minimised_ = true;
                    out.focusChanged = true;
                    if (input_) input_->InjectReleaseAll();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimised_ = false;
                    out.focusChanged = true;
                    // The window may come back at another size, so the screen size is read again
                    // as well.
                    out.resized = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    out.resized = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL can also report a touch as a mouse event. Those copies are skipped because the
            // finger events below already carry the touch, and one tap would otherwise act twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || !input_) break;
            bool ok = false;
            MouseButton b = ToButton(e.button.button, ok);
            if (!ok) break;
            const glm::vec2 p = MousePixels(e.button.x, e.button.y);
            if (e.type == SDL_MOUSEBUTTONDOWN)
                input_->InjectPointerDown(p, b);
            else
                input_->InjectPointerUp(p, b);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !input_) break;
            input_->InjectPointerMove(MousePixels(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID || !input_) break;
            {
                // SDL marks a wheel whose values are reversed, as with natural scrolling;
                // multiplying by -1 turns them back, so a flipped 1 is injected as -1.
                const float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                input_->InjectWheel({e.wheel.preciseX * dir, e.wheel.preciseY * dir});
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The reverse case: touches that SDL made out of mouse input are dropped, as the mouse
            // events cover them.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || !input_) break;
            // Only a finger going down may claim a slot. Motion or release of a finger never
            // recorded, such as one beyond the slot limit, gets -1 and is ignored.
            const int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (slot < 0) break;
            // Finger positions are normalised to the window (to the logical screen when the
            // renderer has one).
            const float w = logicalW_ > 0 ? static_cast<float>(logicalW_)
                            : window_     ? static_cast<float>(window_->pixelWidth())
                                          : 1.0f;
            const float h = logicalH_ > 0 ? static_cast<float>(logicalH_)
                            : window_     ? static_cast<float>(window_->pixelHeight())
                                          : 1.0f;
            // A finger at (0.5, 0.25) on a 1280 x 720 screen lands at (640, 180).
            const glm::vec2 p{e.tfinger.x * w, e.tfinger.y * h};
            const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                     : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
            input_->InjectTouch(slot, phase, p);
            // The slot is freed only after the Ended phase has been injected with it, and can then
            // go to the next finger.
            if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Tested before the input check so the overlay key works with no input attached. With
            // one attached, F3 is also injected like other keys.
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F3 && !e.key.repeat)
                out.toggleOverlay = true;
            // Auto-repeat is dropped, so a held key reaches the game as a single press.
            if (e.key.repeat || !input_) break;
            const Key k = MapKey(e.key.keysym.sym);
            if (k != Key::Unknown) input_->InjectKey(k, e.type == SDL_KEYDOWN);
            break;
        }
        default:
            break;
    }
}

// Several resizes or focus changes in one queue merge into one flag each, and the caller reacts
// once per pump.
EventOutcome InputBridge::Pump() {
    EventOutcome out;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        Handle(e, out);
    return out;
}

}  // namespace engine::sdl
