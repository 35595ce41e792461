// The window frontend as one object: window (or offscreen canvas), sprite and text caches, the
// drawer, sound, and the event translation, driving a Runtime with a fixed-step clock.
//
//   engine::sdl::Frontend fe;
//   if (!fe.Open(config, &error)) ...;
//   fe.Attach(rt);        // after the runtime's InputSystem exists
//   fe.Run(rt);           // window mode: until the window closes
//
// Offscreen (screenshots, tests): step the runtime yourself, then Render() and
// SaveScreenshot(). The game hears when the window goes to the background or is minimised
// (through the input's focus) and decides what to do, a match opens its pause menu; the
// frontend only silences the sound and draws at an idle rate until the window comes back.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/fixed_step_clock.h"
#include "engine/core/runtime.h"
#include "engine/render/draw_list.h"
#include "engine/sdl/frame_drawer.h"
#include "engine/sdl/input_bridge.h"
#include "engine/sdl/window.h"

namespace engine::sdl {

class SpriteCache;
class TextCache;
class SoundPlayer;

struct FrontendConfig {
    WindowConfig window;
    std::string dataDir;  // sprites from <dataDir>/sprites, sounds from <dataDir>/sounds
    bool audio = true;    // false: no audio device is opened (screenshots, most tests)
    bool mute = false;
    double speed = 1.0;    // times the game's own playback speed (Time::playbackSpeed)
    std::string fontPath;  // empty: DejaVu Sans from the system
    std::string boldFontPath;
};

// Rolling frame timings for the overlay.
struct FrameTimings {
    double stepMs = 0.0;  // logic per frame, all of its steps
    double drawMs = 0.0;  // building and drawing the frame, before present
    int stepsLastFrame = 0;
    double fps = 0.0;
};

class Frontend {
  public:
    Frontend();
    ~Frontend();
    Frontend(const Frontend&) = delete;
    Frontend& operator=(const Frontend&) = delete;

    bool Open(const FrontendConfig& config, std::string* error);
    void Close();

    // Hooks up the runtime's InputSystem (if any) and tells it the screen size.
    void Attach(Runtime& rt);
    // The window's events go to `input` instead (a viewer's own controls), and the screen size
    // with them; null sends them nowhere.
    void AttachInput(InputSystem* input);
    // Draws the frame for a screen of this size, scaled to fit the window (letterboxed), and
    // gives the attached input positions in it: a run that must keep the size it was recorded
    // at. 0 x 0 goes back to the window's own size.
    void SetLogicalSize(int width, int height);
    // The size the frame is drawn for: the logical one when set, else the window's pixels.
    int screenWidth() const;
    int screenHeight() const;
    // Drawn after the frame, before the F3 overlay.
    std::function<void(FrameDrawer&)> drawOver;

    // One frame: events, the logic steps real time asks for, draw, present. False once the
    // window was asked to close.
    bool Frame(Runtime& rt, double realSeconds);
    // Frames until the window closes.
    void Run(Runtime& rt);

    // Drains SDL's event queue through the input translation and reacts to focus and resize.
    EventOutcome PumpEvents();
    // Builds and draws the current frame (no present).
    void Render();
    bool SaveScreenshot(const std::string& path, std::string* error);
    // Offscreen only: a new canvas size; caches are rebuilt for the new renderer.
    bool ResizeOffscreen(int width, int height);

    // Where the F3 overlay starts, as a share of the window's height: below a top bar of up to
    // a tenth of the reference canvas (the game's coins and counters live there).
    static constexpr float kOverlayTop = 0.1f;

    void SetOverlay(bool on) { overlay_ = on; }
    bool overlay() const { return overlay_; }
    // The window is in the background or minimised.
    bool inBackground() const { return background_; }

    Window& window() { return window_; }
    FixedStepClock& clock() { return clock_; }
    // Null when audio was not asked for or has no device. Installed as Services::Audio().
    SoundPlayer* sound() const;
    SpriteCache& sprites() { return *sprites_; }
    TextCache& texts() { return *texts_; }
    FrameDrawer& drawer() { return *drawer_; }
    InputBridge& bridge() { return *bridge_; }
    const FrameDrawList& drawList() const { return list_; }
    const FrameTimings& timings() const { return timings_; }
    std::vector<std::string> OverlayLines() const;

  private:
    void MakeCaches();
    void SetBackground(bool background);
    void SyncScreenSize();

    FrontendConfig config_;
    Window window_;
    std::unique_ptr<SpriteCache> sprites_;
    std::unique_ptr<TextCache> texts_;
    std::unique_ptr<FrameDrawer> drawer_;
    std::unique_ptr<InputBridge> bridge_;
    SoundPlayer* sound_ = nullptr;  // owned by Services while installed
    InputSystem* input_ = nullptr;
    FixedStepClock clock_;
    FrameDrawList list_;
    FrameTimings timings_;
    bool overlay_ = false;
    bool background_ = false;
    int logicalW_ = 0, logicalH_ = 0;
};

}  // namespace engine::sdl
