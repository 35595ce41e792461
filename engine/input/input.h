// Per-frame input state (pointer, touches, keys, wheel) built from raw events that the window
// frontend, the headless runner or a test injects. Nothing here knows about SDL.
//
// Screen coordinates: window pixels, origin at the TOP-LEFT corner, x right, y DOWN. Every
// position passed in or read out of this module uses them.
//
// Timing: injected events queue up and take effect at the next InputSystem tick
// (SystemStage::PreUpdate, add the InputSystem before the EventSystem). Between two ticks the
// "this frame" flags (Down/Up/pressed/released) describe exactly the events applied by the last
// tick, so a press and a release injected before the same step yield pressed AND released in
// that one frame (and the EventSystem still sees a complete click). Moves of the mouse (or of
// one finger) queued back to back, with nothing between them, collapse into the last: what the
// game reads is where the pointer is at the frame, and a fast mouse sends many moves a frame
// that would only fill a recording of the match.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/runtime.h"

namespace engine {

// SDL-independent key names. The frontend maps its key codes onto these.
// clang-format off
enum class Key : uint8_t {
    Unknown = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab, Delete,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Minus, Equals, Plus, Comma, Period, Slash,
    Count
};
// clang-format on

// "A", "Alpha1", "Space", "LeftArrow", "F5"... (the enumerator names). Unknown for anything else.
std::string_view KeyName(Key key);
// Case-insensitive; also accepts single characters "a", "1", " " and "Enter" for Return.
Key KeyFromName(std::string_view name);

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};  // movement since the previous frame
    glm::vec2 startPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
    float deltaTime = 0.0f;  // unscaled time since its last change
    bool operator==(const Touch&) const = default;
};

// Mouse buttons: 0 left (the primary pointer), 1 right, 2 middle.
enum class MouseButton : uint8_t { Left = 0, Right = 1, Middle = 2 };

// One raw pointer event as applied by the last tick, in order. The EventSystem consumes these
// so that several presses and releases within one frame are not lost.
struct PointerRawEvent {
    enum class Type : uint8_t { Down, Move, Up, Cancel };
    Type type = Type::Move;
    int pointerId = -1;  // mouse: -1 left, -2 right, -3 middle (moves use -1); touch: fingerId
    glm::vec2 position{0.0f};
};

// One raw event as an Inject... call queues it (and a recording keeps it).
struct InputEvent {
    enum class Kind : uint8_t {
        MouseDown,
        MouseMove,
        MouseUp,
        Touch,
        Key,
        Wheel,
        ReleaseAll,
        Focus
    };
    static constexpr int kKindCount = 8;
    Kind kind = Kind::MouseMove;
    uint8_t code = 0;   // mouse button, key, touch phase, or 1/0 for focus
    int id = 0;         // finger id; for a key 1 (down) or 0 (up)
    glm::vec2 v{0.0f};  // position, or the wheel's delta
    bool operator==(const InputEvent&) const = default;
};

// Told of every event as a tick applies it (in order, inside the tick) and of every change of
// the screen size (which applies at once): all the outside world tells a run.
class InputObserver {
  public:
    virtual ~InputObserver() = default;
    virtual void OnInputApplied(const InputEvent& e) = 0;
    virtual void OnScreenSize(int width, int height) = 0;
};

class InputSystem final : public System {
  public:
    static constexpr int kMouseButtons = 3;
    static constexpr int kMaxTouches = 10;
    static constexpr int kDefaultScreenWidth = 1080;
    static constexpr int kDefaultScreenHeight = 1920;

    enum class Registration { Current, Detached };
    // Becomes the current input of this thread (Input::, Screen::) until destroyed, unless
    // Detached: then it only answers those who hold it (a viewer's own controls beside a run).
    explicit InputSystem(Registration registration = Registration::Current);
    ~InputSystem() override;
    static InputSystem* Current();

    void Tick(Runtime& rt, SystemStage stage) override;
    bool RunsWhilePaused() const override { return true; }
    // What a PreUpdate tick does, for an input no runtime ticks (a detached one).
    void ApplyQueued(float unscaledDeltaTime);

    // ---- injection (frontend, headless scripts, tests) ------------------------------------
    void InjectPointerDown(glm::vec2 pos, MouseButton button = MouseButton::Left);
    void InjectPointerMove(glm::vec2 pos);
    void InjectPointerUp(glm::vec2 pos, MouseButton button = MouseButton::Left);
    // A touch without a preceding Began is treated as beginning; Moved/Stationary/Ended/Canceled
    // for an unknown finger are ignored. At most kMaxTouches fingers.
    void InjectTouch(int fingerId, TouchPhase phase, glm::vec2 pos);
    void InjectKey(Key key, bool down);
    void InjectWheel(glm::vec2 delta);  // +y = away from the user (scroll up)
    // Immediate (not queued): camera and canvases read it right away. Clamped to >= 1.
    void SetScreenSize(int width, int height);
    // Drops everything held (window lost focus): held keys/buttons release next tick.
    void InjectReleaseAll();
    // The window went to the background (false) or came back (true); queued like the rest.
    void InjectFocus(bool focused);
    // Queues `e` as the Inject... call of its kind would.
    void Inject(const InputEvent& e);

    // At most one; null stops observing.
    void SetObserver(InputObserver* observer) { observer_ = observer; }

    // What the input holds between ticks (not the counts nor what only lasts a frame), so a
    // replay can start a match from the same held keys, pointer and screen as the recording.
    struct HeldTouch {
        Touch touch;
        float idle = 0.0f;
        bool operator==(const HeldTouch&) const = default;
    };
    struct State {
        int screenWidth = kDefaultScreenWidth, screenHeight = kDefaultScreenHeight;
        glm::vec2 mousePosition{0.0f};
        std::array<bool, kMouseButtons> buttons{};
        std::vector<Key> keys;  // held, in key order
        std::vector<HeldTouch> touches;
        int simulatedFinger = -1;
        bool mouseSeen = false;
        bool focused = true;
        bool operator==(const State&) const = default;
    };
    State CaptureState() const;
    // Drops queued events too.
    void RestoreState(const State& state);

    // When true (default) the first touch also drives the mouse-button-0 state and
    // mousePosition, like a phone. Pointer events for the EventSystem are never duplicated.
    bool simulateMouseWithTouches = true;

    // ---- state ----------------------------------------------------------------------------
    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }

    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    glm::vec2 mousePosition() const { return mousePos_; }
    glm::vec2 mouseDelta() const { return mouseDelta_; }
    glm::vec2 mouseScrollDelta() const { return wheel_; }
    bool mousePresent() const { return mouseSeen_; }

    // The primary pointer: mouse button 0 (or the first touch when simulating).
    bool pointerHeld() const { return GetMouseButton(0); }
    bool pointerPressed() const { return GetMouseButtonDown(0); }
    bool pointerReleased() const { return GetMouseButtonUp(0); }
    glm::vec2 pointerPosition() const { return mousePos_; }

    int touchCount() const { return static_cast<int>(touches_.size()); }
    // Touches in the order they began. Out of range returns a default Touch.
    const Touch& GetTouch(int index) const;
    const std::vector<Touch>& touches() const { return touches_; }

    bool GetKey(Key key) const { return keysHeld_[Index(key)]; }
    bool GetKeyDown(Key key) const { return keysDown_[Index(key)]; }
    bool GetKeyUp(Key key) const { return keysUp_[Index(key)]; }
    bool anyKey() const { return keysHeld_.any() || GetMouseButton(0) || GetMouseButton(1); }
    bool anyKeyDown() const { return keysDown_.any(); }

    // Whether the window is in front, and whether the last tick changed that.
    bool hasFocus() const { return focused_; }
    bool focusLostThisFrame() const { return focusLost_; }
    bool focusGainedThisFrame() const { return focusGained_; }

    // Pointer events applied by the last tick, in order (see PointerRawEvent).
    const std::vector<PointerRawEvent>& pointerEvents() const { return frameEvents_; }
    uint64_t tickCount() const { return ticks_; }

  private:
    using Raw = InputEvent;
    static size_t Index(Key k) { return static_cast<size_t>(k) < kKeyCount ? size_t(k) : 0; }
    static constexpr size_t kKeyCount = static_cast<size_t>(Key::Count);
    void BeginFrame(float unscaledDt);
    void Apply(const Raw& r);
    void ApplyTouch(int fingerId, TouchPhase phase, glm::vec2 pos);
    void SetMouseButton(int button, bool down, glm::vec2 pos, bool emit);

    InputSystem* previous_ = nullptr;
    bool current_ = true;
    InputObserver* observer_ = nullptr;
    std::vector<Raw> queue_;
    std::vector<Raw> applying_;
    std::vector<PointerRawEvent> frameEvents_;
    std::vector<Touch> touches_;
    std::vector<float> touchIdle_;  // per touch: unscaled time since its last change
    std::bitset<kKeyCount> keysHeld_, keysDown_, keysUp_;
    std::array<bool, kMouseButtons> held_{}, down_{}, up_{};
    glm::vec2 mousePos_{0.0f}, mouseDelta_{0.0f}, wheel_{0.0f}, frameStartMouse_{0.0f};
    int simulatedFinger_ = -1;  // finger that drives the simulated mouse
    int screenW_ = kDefaultScreenWidth, screenH_ = kDefaultScreenHeight;
    bool mouseSeen_ = false;
    bool focused_ = true, focusLost_ = false, focusGained_ = false;
    uint64_t ticks_ = 0;
};

// Static reads of the current InputSystem; harmless defaults (nothing pressed) without one.
class Input {
  public:
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec2 mousePosition();
    static glm::vec2 mouseScrollDelta();
    static int touchCount();
    static Touch GetTouch(int index);
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    static bool anyKeyDown();
    // True without an InputSystem.
    static bool hasFocus();
    static bool focusLostThisFrame();
    static bool pointerHeld() { return GetMouseButton(0); }
    static bool pointerPressed() { return GetMouseButtonDown(0); }
    static bool pointerReleased() { return GetMouseButtonUp(0); }
};

// The window size in pixels; 1080 x 1920 without an InputSystem.
class Screen {
  public:
    static int width();
    static int height();
    static float aspect() { return static_cast<float>(width()) / static_cast<float>(height()); }
};

}  // namespace engine
