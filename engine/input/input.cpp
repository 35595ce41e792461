/*
 * Turns queued raw events into the mouse, key and touch state of one frame, which the static
 * facades read through the thread's current InputSystem. Injecting an event only adds it to a
 * queue; the PreUpdate tick clears the one-frame state, swaps the queue out and applies its events
 * in order. Touches can also drive mouse button 0 and the mouse position. Capturing and restoring
 * state covers what lasts between frames, not queued events or the button and key edges.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

// One pointer per thread: the facades on a thread that has registered no system fall back to their
// defaults.
thread_local InputSystem* gCurrentInput = nullptr;

// Indexed by the value of Key, so the order must follow the enumerators exactly.
constexpr std::string_view kKeyNames[] = {"Unknown",    "A",           "B",
                                          "C",          "D",           "E",
                                          "F",          "G",           "H",
                                          "I",          "J",           "K",
                                          "L",          "M",           "N",
                                          "O",          "P",           "Q",
                                          "R",          "S",           "T",
                                          "U",          "V",           "W",
                                          "X",          "Y",           "Z",
                                          "Alpha0",     "Alpha1",      "Alpha2",
                                          "Alpha3",     "Alpha4",      "Alpha5",
                                          "Alpha6",     "Alpha7",      "Alpha8",
                                          "Alpha9",     "Space",       "Return",
                                          "Escape",     "Backspace",   "Tab",
                                          "Delete",     "LeftArrow",   "RightArrow",
                                          "UpArrow",    "DownArrow",   "LeftShift",
                                          "RightShift", "LeftControl", "RightControl",
                                          "LeftAlt",    "RightAlt",    "F1",
                                          "F2",         "F3",          "F4",
                                          "F5",         "F6",          "F7",
                                          "F8",         "F9",          "F10",
                                          "F11",        "F12",         "Minus",
                                          "Equals",     "Plus",        "Comma",
                                          "Period",     "Slash"};
// This catches a missing or extra name only; two swapped names would still compile and map to the
// wrong keys.
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::Count));

// The casts to unsigned char matter because std::tolower is undefined for negative values other
// than EOF.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Button 0 gives -1 and button 1 gives -2, so mouse pointers stay apart from finger ids of zero
// and above.
int MousePointerId(int button) {
    return -(button + 1);
}

// GetTouch() returns a reference, so its answer for a bad index has to be an object that outlives
// the call.
const Touch kNoTouch{};

}  // namespace

std::string_view KeyName(Key key) {
    auto i = static_cast<size_t>(key);
    // A value outside the table reads as "Unknown".
    return i < std::size(kKeyNames) ? kKeyNames[i] : kKeyNames[0];
}

Key KeyFromName(std::string_view name) {
    if (name.size() == 1) {
        unsigned char c = static_cast<unsigned char>(name[0]);
        // Either case works: 'c' gives Key::A + 2, which is Key::C. This relies on the letters
        // being consecutive in Key, as the digits must be below.
        if (std::isalpha(c)) return static_cast<Key>(int(Key::A) + (std::toupper(c) - 'A'));
        if (std::isdigit(c)) return static_cast<Key>(int(Key::Alpha0) + (c - '0'));
        switch (c) {
            case ' ':
                return Key::Space;
            case '-':
                return Key::Minus;
            case '=':
                return Key::Equals;
            case '+':
                return Key::Plus;
            case ',':
                return Key::Comma;
            case '.':
                return Key::Period;
            case '/':
                return Key::Slash;
            default:
                return Key::Unknown;
        }
    }
    // An alias outside the table, so a key read from "Enter" is written back by KeyName() as
    // "Return".
    if (EqualsNoCase(name, "Enter")) return Key::Return;
    for (size_t i = 1; i < std::size(kKeyNames); ++i)
        if (EqualsNoCase(name, kKeyNames[i])) return static_cast<Key>(i);
    return Key::Unknown;
}

// ---- InputSystem -------------------------------------------------------------------------

InputSystem::InputSystem(Registration registration)
    : previous_(registration == Registration::Current ? gCurrentInput : nullptr),
      current_(registration == Registration::Current) {
    // The initializer list has already saved the former current system in previous_, so
    // overwriting the pointer here loses nothing.
    if (current_) gCurrentInput = this;
    queue_.reserve(64);
    applying_.reserve(64);
    frameEvents_.reserve(64);
    // No path lets touches_ grow past kMaxTouches, so neither of these two vectors has to
    // reallocate later.
    touches_.reserve(kMaxTouches);
    touchIdle_.reserve(kMaxTouches);
}

InputSystem::~InputSystem() {
    // A system that is no longer current leaves the pointer alone. Registered systems should be
    // destroyed newest first, because previous_ is put back without checking that it still lives.
    if (current_ && gCurrentInput == this) gCurrentInput = previous_;
}

InputSystem* InputSystem::Current() {
    return gCurrentInput;
}

void InputSystem::Tick(Runtime& rt, SystemStage stage) {
    // Applying input at a further stage would clear the edges before the rest of the frame had
    // read them.
    if (stage != SystemStage::PreUpdate) return;
    ApplyQueued(rt.time.unscaledDeltaTime());
}

// The clearing must come before the events, or the edges they set would be wiped at once. Unscaled
// time keeps the touch timing independent of the game's time scale.
void InputSystem::ApplyQueued(float unscaledDeltaTime) {
    BeginFrame(unscaledDeltaTime);
    applying_.swap(queue_);  // events injected while applying wait for the next frame
    for (const Raw& r : applying_) {
        // The observer hears of each event before it changes any state, including events that
        // Apply() then ignores.
        if (observer_) observer_->OnInputApplied(r);
        Apply(r);
    }
    // Clearing keeps the capacity, and the next swap hands this buffer back to the queue for
    // reuse.
    applying_.clear();
    // The net movement of the frame, not the path: from 10 to 14 and back to 12 gives 2.
    mouseDelta_ = mousePos_ - frameStartMouse_;
}

// Resets what lasts a single frame. Held buttons and keys are left alone, since only an event or a
// restore may change them.
void InputSystem::BeginFrame(float dt) {
    ++ticks_;
    down_.fill(false);
    up_.fill(false);
    keysDown_.reset();
    keysUp_.reset();
    frameEvents_.clear();
    focusLost_ = focusGained_ = false;
    wheel_ = glm::vec2(0.0f);
    frameStartMouse_ = mousePos_;
    // Finished touches stayed in the list for the frame in which they ended, so that readers could
    // see the phase; they go now. Walking backwards keeps the remaining indexes valid, and both
    // vectors must lose the same element because they are matched by index.
    for (size_t i = touches_.size(); i-- > 0;) {
        TouchPhase ph = touches_[i].phase;
        if (ph == TouchPhase::Ended || ph == TouchPhase::Canceled) {
            touches_.erase(touches_.begin() + static_cast<long>(i));
            touchIdle_.erase(touchIdle_.begin() + static_cast<long>(i));
        }
    }
    for (size_t i = 0; i < touches_.size(); ++i) {
        touches_[i].phase = TouchPhase::Stationary;
        touches_[i].deltaPosition = glm::vec2(0.0f);
        // Idle time grows until the touch next changes and then becomes its deltaTime. A touch
        // that begins, rests two frames and moves in the third, at 0.016 s each, reports 0.048.
        touchIdle_[i] += dt;
    }
}

void InputSystem::InjectPointerDown(glm::vec2 pos, MouseButton button) {
    queue_.push_back({Raw::Kind::MouseDown, static_cast<uint8_t>(button), 0, pos});
}
void InputSystem::InjectPointerMove(glm::vec2 pos) {
    // Back-to-back moves collapse into the last one (see input.h).
    if (!queue_.empty() && queue_.back().kind == Raw::Kind::MouseMove) {
        // Only the newest entry is looked at, so a move after a press gets its own entry and the
        // press keeps its position.
        queue_.back().v = pos;
        return;
    }
    queue_.push_back({Raw::Kind::MouseMove, 0, 0, pos});
}
void InputSystem::InjectPointerUp(glm::vec2 pos, MouseButton button) {
    queue_.push_back({Raw::Kind::MouseUp, static_cast<uint8_t>(button), 0, pos});
}
void InputSystem::InjectTouch(int fingerId, TouchPhase phase, glm::vec2 pos) {
    const auto moved = static_cast<uint8_t>(TouchPhase::Moved);
    // The finger must match as well: moves of fingers 1, 1, 2 become two entries, while 1, 2, 1
    // stay three.
    if (phase == TouchPhase::Moved && !queue_.empty() && queue_.back().kind == Raw::Kind::Touch &&
        queue_.back().id == fingerId && queue_.back().code == moved) {
        queue_.back().v = pos;
        return;
    }
    queue_.push_back({Raw::Kind::Touch, static_cast<uint8_t>(phase), fingerId, pos});
}
void InputSystem::InjectKey(Key key, bool down) {
    // For keys the id slot carries the direction, 1 for down and 0 for up, which Apply() reads
    // back.
    queue_.push_back({Raw::Kind::Key, static_cast<uint8_t>(key), down ? 1 : 0, {}});
}
void InputSystem::InjectWheel(glm::vec2 delta) {
    queue_.push_back({Raw::Kind::Wheel, 0, 0, delta});
}
// Queued like the rest, so presses injected before it are applied first and then released.
void InputSystem::InjectReleaseAll() {
    queue_.push_back({Raw::Kind::ReleaseAll, 0, 0, {}});
}
void InputSystem::InjectFocus(bool focused) {
    queue_.push_back({Raw::Kind::Focus, static_cast<uint8_t>(focused ? 1 : 0), 0, {}});
}

// Appends the event as it is; moves added this way are not merged with the one before.
void InputSystem::Inject(const InputEvent& e) {
    queue_.push_back(e);
}

void InputSystem::SetScreenSize(int width, int height) {
    // Takes effect at once instead of through the queue. Sizes are held to at least 1, so 0 by 0
    // becomes 1 by 1, and the observer is told only of a real change.
    const int w = std::max(1, width), h = std::max(1, height);
    if (w == screenW_ && h == screenH_) return;
    screenW_ = w;
    screenH_ = h;
    if (observer_) observer_->OnScreenSize(w, h);
}

InputSystem::State InputSystem::CaptureState() const {
    State s;
    s.screenWidth = screenW_;
    s.screenHeight = screenH_;
    s.mousePosition = mousePos_;
    s.buttons = held_;
    // Index 0 is Key::Unknown, which is never held through a key event.
    for (size_t k = 1; k < kKeyCount; ++k)
        if (keysHeld_[k]) s.keys.push_back(static_cast<Key>(k));
    for (size_t i = 0; i < touches_.size(); ++i)
        s.touches.push_back({touches_[i], touchIdle_[i]});
    s.simulatedFinger = simulatedFinger_;
    s.mouseSeen = mouseSeen_;
    s.focused = focused_;
    return s;
}

// Replaces the state at once and drops events still waiting, which belonged to the state before.
// The observer is not told of the new screen size, and the tick count goes on.
void InputSystem::RestoreState(const State& s) {
    queue_.clear();
    screenW_ = std::max(1, s.screenWidth);
    screenH_ = std::max(1, s.screenHeight);
    mousePos_ = frameStartMouse_ = s.mousePosition;
    mouseDelta_ = wheel_ = glm::vec2(0.0f);
    held_ = s.buttons;
    down_.fill(false);
    up_.fill(false);
    keysHeld_.reset();
    keysDown_.reset();
    keysUp_.reset();
    // Index 0 is skipped here just as Apply() skips it.
    for (Key k : s.keys)
        if (size_t i = Index(k); i != 0) keysHeld_[i] = true;
    touches_.clear();
    touchIdle_.clear();
    for (const HeldTouch& t : s.touches) {
        // Surplus touches are dropped to keep the limit that ApplyTouch() also enforces.
        if (static_cast<int>(touches_.size()) >= kMaxTouches) break;
        touches_.push_back(t.touch);
        touchIdle_.push_back(t.idle);
    }
    simulatedFinger_ = s.simulatedFinger;
    mouseSeen_ = s.mouseSeen;
    focused_ = s.focused;
    focusLost_ = focusGained_ = false;
    frameEvents_.clear();
}

// The position is taken even when the button does not change, but a repeated press sets no second
// edge. A press and release in one frame leave both down_ and up_ set with held_ false, so a quick
// click is not lost. Callers must pass a valid index, and they pass emit as false when a touch
// drives the button, because the finger has already added its own event.
void InputSystem::SetMouseButton(int b, bool down, glm::vec2 pos, bool emit) {
    mousePos_ = pos;
    if (down == held_[b]) return;
    held_[b] = down;
    (down ? down_ : up_)[b] = true;
    if (emit) {
        frameEvents_.push_back({down ? PointerRawEvent::Type::Down : PointerRawEvent::Type::Up,
                                MousePointerId(b), pos});
    }
}

void InputSystem::Apply(const Raw& r) {
    switch (r.kind) {
        case Raw::Kind::MouseDown:
        case Raw::Kind::MouseUp:
            // A button beyond the supported ones is dropped whole, position included.
            if (r.code < kMouseButtons) {
                mouseSeen_ = true;
                SetMouseButton(r.code, r.kind == Raw::Kind::MouseDown, r.v, true);
            }
            break;
        case Raw::Kind::MouseMove:
            mouseSeen_ = true;
            if (r.v != mousePos_) {
                mousePos_ = r.v;
                // The id -1 is that of button 0; a mouse move carries it whichever button is held.
                frameEvents_.push_back({PointerRawEvent::Type::Move, -1, r.v});
            }
            break;
        case Raw::Kind::Touch:
            ApplyTouch(r.id, static_cast<TouchPhase>(r.code), r.v);
            break;
        case Raw::Kind::Key: {
            size_t k = Index(static_cast<Key>(r.code));
            if (k == 0) break;
            bool down = r.id != 0;
            // Repeated down events for a held key stop here, so keysDown_ marks only the first
            // press.
            if (down == keysHeld_[k]) break;
            keysHeld_[k] = down;
            (down ? keysDown_ : keysUp_)[k] = true;
            break;
        }
        case Raw::Kind::Wheel:
            // Wheel steps add up within a frame: two events of (0, 1) read as (0, 2).
            wheel_ += r.v;
            break;
        case Raw::Kind::ReleaseAll:
            for (size_t k = 0; k < kKeyCount; ++k)
                if (keysHeld_[k]) {
                    keysHeld_[k] = false;
                    keysUp_[k] = true;
                }
            for (int b = 0; b < kMouseButtons; ++b) {
                if (!held_[b]) continue;
                held_[b] = false;
                up_[b] = true;
                // up_ is set as for a normal release, but the event is a Cancel, so a reader of
                // the events can tell it from the user letting go.
                frameEvents_.push_back(
                    {PointerRawEvent::Type::Cancel, MousePointerId(b), mousePos_});
            }
            for (auto& t : touches_) {
                // A touch that already ended this frame has sent its last event and must not send
                // another.
                if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
                t.phase = TouchPhase::Canceled;
                frameEvents_.push_back({PointerRawEvent::Type::Cancel, t.fingerId, t.position});
            }
            // The canceled touches are no longer live, so their later end events return early in
            // ApplyTouch() and could not free this slot. Without the reset no new touch would
            // drive the mouse.
            simulatedFinger_ = -1;
            break;
        case Raw::Kind::Focus: {
            const bool focused = r.code != 0;
            // Only a change counts. Losing and regaining focus within one frame sets both flags.
            if (focused == focused_) break;
            focused_ = focused;
            (focused ? focusGained_ : focusLost_) = true;
            break;
        }
    }
}

// Starts, moves or ends the touch of one finger, and lets the finger that owns the simulated mouse
// carry button 0 along.
void InputSystem::ApplyTouch(int fingerId, TouchPhase phase, glm::vec2 pos) {
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.fingerId == fingerId; });
    bool live =
        it != touches_.end() && it->phase != TouchPhase::Ended && it->phase != TouchPhase::Canceled;
    // A finger without a live touch can neither move nor end. After a ReleaseAll, one still on the
    // screen is therefore ignored until it begins again.
    if (!live && (phase == TouchPhase::Moved || phase == TouchPhase::Stationary)) return;
    if (!live && (phase == TouchPhase::Ended || phase == TouchPhase::Canceled)) return;
    const bool drivesMouse = simulateMouseWithTouches;

    if (!live) {                     // a new touch (Began, or anything that starts one)
        if (it != touches_.end()) {  // the same finger ended earlier this frame: replace it
            // The index has to be worked out before erase() invalidates the iterator.
            size_t i = static_cast<size_t>(it - touches_.begin());
            touches_.erase(it);
            touchIdle_.erase(touchIdle_.begin() + static_cast<long>(i));
        }
        // With the list full the new touch is dropped, and its later moves and end are ignored too
        // because it never became live.
        if (static_cast<int>(touches_.size()) >= kMaxTouches) return;
        Touch t;
        t.fingerId = fingerId;
        t.position = t.startPosition = pos;
        t.phase = TouchPhase::Began;
        touches_.push_back(t);
        touchIdle_.push_back(0.0f);
        frameEvents_.push_back({PointerRawEvent::Type::Down, fingerId, pos});
        // The first finger keeps the mouse until it ends. Others already down do not take over;
        // only a touch that begins afterwards can.
        if (drivesMouse && simulatedFinger_ < 0) {
            simulatedFinger_ = fingerId;
            SetMouseButton(0, true, pos, false);
        }
        return;
    }

    size_t i = static_cast<size_t>(it - touches_.begin());
    Touch& t = *it;
    glm::vec2 moved = pos - t.position;
    bool changed = moved != glm::vec2(0.0f);
    // Sums the moves of one frame: 3 and then 4 give 7. BeginFrame() sets it back to zero.
    t.deltaPosition += moved;
    t.position = pos;
    // An event that changes nothing leaves the idle time running, so the next real change reports
    // the whole wait.
    if (changed || phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
        t.deltaTime = touchIdle_[i];
        touchIdle_[i] = 0.0f;
    }
    const bool mine = drivesMouse && simulatedFinger_ == fingerId;
    switch (phase) {
        // Began for a finger that is already live is handled as a move, not as a second press.
        case TouchPhase::Began:
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (changed) {
                // A touch that begins and moves in the same frame keeps Began, or readers of the
                // phase would miss its start.
                if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
                frameEvents_.push_back({PointerRawEvent::Type::Move, fingerId, pos});
                if (mine) mousePos_ = pos;
            }
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            // The touch stays listed with its final phase until the next BeginFrame() removes it.
            t.phase = phase;
            frameEvents_.push_back({phase == TouchPhase::Ended ? PointerRawEvent::Type::Up
                                                               : PointerRawEvent::Type::Cancel,
                                    fingerId, pos});
            if (mine) {
                SetMouseButton(0, false, pos, false);
                // Frees the mouse for the next touch that begins, even one later in this frame.
                simulatedFinger_ = -1;
            }
            break;
    }
}

bool InputSystem::GetMouseButton(int b) const {
    // Out-of-range buttons read as not pressed, and the range test must come first because it
    // guards the array access.
    return b >= 0 && b < kMouseButtons && held_[b];
}
bool InputSystem::GetMouseButtonDown(int b) const {
    return b >= 0 && b < kMouseButtons && down_[b];
}
bool InputSystem::GetMouseButtonUp(int b) const {
    return b >= 0 && b < kMouseButtons && up_[b];
}

const Touch& InputSystem::GetTouch(int index) const {
    // A valid index yields a reference into touches_, good only until the list next changes; take
    // a copy to keep it longer.
    if (index < 0 || index >= touchCount()) return kNoTouch;
    return touches_[static_cast<size_t>(index)];
}

// ---- static facades ----------------------------------------------------------------------

bool Input::GetMouseButton(int b) {
    // With no current system, button and key queries answer false, and positions and counts zero.
    return gCurrentInput && gCurrentInput->GetMouseButton(b);
}
bool Input::GetMouseButtonDown(int b) {
    return gCurrentInput && gCurrentInput->GetMouseButtonDown(b);
}
bool Input::GetMouseButtonUp(int b) {
    return gCurrentInput && gCurrentInput->GetMouseButtonUp(b);
}
glm::vec2 Input::mousePosition() {
    return gCurrentInput ? gCurrentInput->mousePosition() : glm::vec2(0.0f);
}
glm::vec2 Input::mouseScrollDelta() {
    return gCurrentInput ? gCurrentInput->mouseScrollDelta() : glm::vec2(0.0f);
}
int Input::touchCount() {
    return gCurrentInput ? gCurrentInput->touchCount() : 0;
}
Touch Input::GetTouch(int i) {
    // Returned by value, so the caller's touch stays unchanged when the next frame is applied.
    return gCurrentInput ? gCurrentInput->GetTouch(i) : Touch{};
}
bool Input::GetKey(Key k) {
    return gCurrentInput && gCurrentInput->GetKey(k);
}
bool Input::GetKeyDown(Key k) {
    return gCurrentInput && gCurrentInput->GetKeyDown(k);
}
bool Input::GetKeyUp(Key k) {
    return gCurrentInput && gCurrentInput->GetKeyUp(k);
}
bool Input::anyKeyDown() {
    return gCurrentInput && gCurrentInput->anyKeyDown();
}
bool Input::hasFocus() {
    // Unlike the other queries this answers true with no current system, so code that waits for
    // focus still runs.
    return !gCurrentInput || gCurrentInput->hasFocus();
}
bool Input::focusLostThisFrame() {
    return gCurrentInput && gCurrentInput->focusLostThisFrame();
}

int Screen::width() {
    // Without a system the size is the class's default constant, not zero.
    return gCurrentInput ? gCurrentInput->screenWidth() : InputSystem::kDefaultScreenWidth;
}
int Screen::height() {
    return gCurrentInput ? gCurrentInput->screenHeight() : InputSystem::kDefaultScreenHeight;
}

}  // namespace engine
