/*
 * Runs the window side of a game: it opens the window, turns SDL events into input, advances a
 * Runtime, draws the result and paces the loop. Run calls Frame repeatedly, and Frame pumps
 * events, takes the fixed steps, renders, presents and records timings that OverlayLines later
 * prints. Renderer-bound objects form a chain, with the drawer built on the caches and the caches
 * on the window's renderer, so teardown goes in the reverse order. Open must come before attaching
 * input, because it begins with Close, which forgets the attached input.
 */
#include "engine/sdl/frontend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/render/render_world.h"
#include "engine/sdl/sound_player.h"
#include "engine/sdl/sprite_cache.h"
#include "engine/sdl/text_cache.h"
#include "engine/services/services.h"

namespace engine::sdl {
namespace {

double NowSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

std::string Fixed(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

}  // namespace

Frontend::Frontend() = default;
Frontend::~Frontend() {
    Close();
}

bool Frontend::Open(const FrontendConfig& config, std::string* error) {
    Close();
    config_ = config;
    if (!window_.Open(config.window, error)) return false;
    MakeCaches();
    bridge_ = std::make_unique<InputBridge>(nullptr, &window_);
    clock_ = FixedStepClock();
    if (config.audio) {
        auto player = std::make_unique<SoundPlayer>();
        // An empty dataDir gives an empty path rather than a relative "sounds" folder, and
        // SoundPlayer then skips the file lookup.
        const std::string soundsDir =
            config.dataDir.empty() ? std::string()
                                   : (std::filesystem::path(config.dataDir) / "sounds").string();
        // A player that fails to open is dropped here and sound_ stays null, but Open still
        // succeeds: missing audio does not stop the window.
        if (player->Open(soundsDir)) {
            player->SetMuted(config.mute);
            // The raw pointer has to be taken before the move, since player is empty once Services
            // owns the object.
            sound_ = player.get();
            Services::SetAudio(std::move(player));
        }
    }
    return true;
}

void Frontend::MakeCaches() {
    // The old drawer goes first because it was built with references to both caches; they can be
    // replaced only after that.
    drawer_.reset();
    texts_.reset();
    sprites_.reset();
    const std::string spritesDir =
        config_.dataDir.empty() ? std::string()
                                : (std::filesystem::path(config_.dataDir) / "sprites").string();
    sprites_ = std::make_unique<SpriteCache>(window_.renderer(), spritesDir);
    texts_ = std::make_unique<TextCache>(window_.renderer());
    texts_->Open(config_.fontPath, config_.boldFontPath);
    drawer_ = std::make_unique<FrameDrawer>(window_.renderer(), *sprites_, *texts_);
}

// Only addresses are compared, so sound_ is never dereferenced here, even when the object it
// pointed to has been destroyed. Callers in this class use this accessor rather than sound_ for
// that reason.
SoundPlayer* Frontend::sound() const {
    // The game may have installed another audio service since; ours is then gone.
    return sound_ && &Services::Audio() == sound_ ? sound_ : nullptr;
}

void Frontend::Close() {
    // Clears the service only while it is still our player, so an audio service installed later by
    // the game survives closing the window.
    if (sound()) Services::SetAudio(nullptr);
    sound_ = nullptr;
    drawer_.reset();
    texts_.reset();
    sprites_.reset();
    bridge_.reset();
    input_ = nullptr;
    window_.Close();
}

void Frontend::Attach(Runtime& rt) {
    input_ = rt.GetSystem<InputSystem>();
    if (bridge_) bridge_->SetInput(input_);
    SyncScreenSize();
}

void Frontend::AttachInput(InputSystem* input) {
    input_ = input;
    if (bridge_) bridge_->SetInput(input_);
    SyncScreenSize();
}

void Frontend::SetLogicalSize(int width, int height) {
    // Both sides must be positive or both become 0, so 800 x 0 counts as no logical size. SDL also
    // reads 0 x 0 as turning logical scaling off, so the same pair can be passed on unchanged.
    logicalW_ = width > 0 && height > 0 ? width : 0;
    logicalH_ = width > 0 && height > 0 ? height : 0;
    if (window_.renderer()) SDL_RenderSetLogicalSize(window_.renderer(), logicalW_, logicalH_);
    if (bridge_) bridge_->SetLogicalSize(logicalW_, logicalH_);
    SyncScreenSize();
}

int Frontend::screenWidth() const {
    return logicalW_ > 0 ? logicalW_ : window_.pixelWidth();
}
int Frontend::screenHeight() const {
    return logicalH_ > 0 ? logicalH_ : window_.pixelHeight();
}

void Frontend::SyncScreenSize() {
    // The window's size is refreshed first because screenWidth and screenHeight fall back to it
    // when no logical size is set.
    window_.RefreshSize();
    if (input_) input_->SetScreenSize(screenWidth(), screenHeight());
}

void Frontend::SetBackground(bool background) {
    // Focus and minimise events often arrive together; this check lets one real change through, so
    // the input hears of it and the log records it once.
    if (background == background_) return;
    background_ = background;
    if (SoundPlayer* s = sound()) s->SetSuspended(background);
    if (input_) input_->InjectFocus(!background);
    Log::Info("Window", background ? "in the background" : "back in front");
}

EventOutcome Frontend::PumpEvents() {
    if (!bridge_) return {};
    EventOutcome out = bridge_->Pump();
    if (out.resized) SyncScreenSize();
    // The state is read after the whole queue has been drained, so focus lost and regained within
    // one pump ends as no change.
    if (out.focusChanged) SetBackground(!bridge_->focused());
    if (out.toggleOverlay) overlay_ = !overlay_;
    return out;
}

void Frontend::Render() {
    if (!drawer_) return;
    BuildFrameDrawList(list_);
    drawer_->Draw(list_);
    if (drawOver) drawOver(*drawer_);
    if (overlay_)
        drawer_->DrawOverlay(OverlayLines(), std::max(1.0f, window_.pixelsPerPointY()),
                             kOverlayTop * static_cast<float>(window_.pixelHeight()));
    sprites_->EndFrame();
    texts_->EndFrame();
}

std::vector<std::string> Frontend::OverlayLines() const {
    std::vector<std::string> lines;
    const RenderStats rs = RenderWorld::Get().stats();
    lines.push_back("fps " + Fixed(timings_.fps, 0) + "  steps " +
                    std::to_string(timings_.stepsLastFrame) +
                    (background_ ? "  (background)" : ""));
    lines.push_back("step " + Fixed(timings_.stepMs, 2) + " ms  draw " + Fixed(timings_.drawMs, 2) +
                    " ms");
    int units = 0;
    // Tells a counter that reads 0 from one that is absent: the first prints "units 0", the second
    // "units -".
    bool haveUnits = false;
    for (auto& [name, value] : RenderWorld::Get().debugCounters())
        if (name == "units") {
            units = value;
            haveUnits = true;
        }
    // The conditional yields a temporary, which the const reference keeps alive to the end of the
    // method; without a drawer the counts come from a default DrawStats.
    const DrawStats& ds = drawer_ ? drawer_->stats() : DrawStats{};
    lines.push_back("units " + (haveUnits ? std::to_string(units) : std::string("-")) +
                    "  sprites " + std::to_string(rs.sprites) + "  drawn " +
                    std::to_string(ds.sprites));
    lines.push_back("particles " + std::to_string(rs.particles) + "  texts " +
                    std::to_string(ds.texts) + "  ui " + std::to_string(rs.uiGraphics));
    for (auto& [name, value] : RenderWorld::Get().debugCounters())
        if (name != "units") lines.push_back(name + " " + std::to_string(value));
    return lines;
}

bool Frontend::Frame(Runtime& rt, double realSeconds) {
    const EventOutcome ev = PumpEvents();
    if (ev.quit || rt.quitRequested()) return false;
    const double t0 = NowSeconds();
    // Real time measured over a stall (a dragged window, a debugger) is not owed to the game.
    const int steps = StepForRealTime(rt, clock_, std::min(realSeconds, 0.25), config_.speed);
    const double t1 = NowSeconds();
    // A step may itself ask to quit, so this is tested again before time is spent drawing.
    if (rt.quitRequested()) return false;
    Render();
    const double t2 = NowSeconds();
    window_.Present();
    // Smoothed so the overlay is readable.
    auto smooth = [](double& acc, double v) { acc = acc == 0.0 ? v : acc * 0.9 + v * 0.1; };
    // The first sample is taken whole because the average starts at 0; later ones weigh a tenth.
    // An fps of 60 followed by a sample of 30 gives 60 * 0.9 + 30 * 0.1 = 57.
    smooth(timings_.stepMs, (t1 - t0) * 1000.0);
    smooth(timings_.drawMs, (t2 - t1) * 1000.0);
    if (realSeconds > 0.0) smooth(timings_.fps, 1.0 / realSeconds);
    timings_.stepsLastFrame = steps;
    return true;
}

void Frontend::Run(Runtime& rt) {
    double last = NowSeconds();
    for (;;) {
        const double now = NowSeconds();
        const double dt = now - last;
        last = now;
        if (!Frame(rt, dt)) break;
        // Without vsync (or while paused) do not spin: cap at the target rate, 60 by default,
        // and idle gently in the background.
        const int target =
            background_ ? 20 : (rt.time.targetFrameRate > 0 ? rt.time.targetFrameRate : 60);
        // The clamp keeps the division away from zero and bounds the wait: 60 gives about 16.7 ms
        // per frame, 20 gives 50 ms, and a requested 500 is treated as 240.
        const double minFrame = 1.0 / std::clamp(target, 10, 240);
        const double spent = NowSeconds() - now;
        // Time spent includes any wait inside Present, so vsync and this delay do not add up. The
        // cast drops the fraction: 5 ms spent of 16.7 sleeps for 11 ms.
        if (spent < minFrame) SDL_Delay(static_cast<Uint32>((minFrame - spent) * 1000.0));
    }
}

bool Frontend::SaveScreenshot(const std::string& path, std::string* error) {
    return window_.SaveScreenshot(path, error);
}

bool Frontend::ResizeOffscreen(int width, int height) {
    // The caches belong to the renderer about to be replaced, so they go before the resize. They
    // are rebuilt even if it fails, and the caller learns of that only from the result.
    drawer_.reset();
    texts_.reset();
    sprites_.reset();
    const bool ok = window_.ResizeOffscreen(width, height);
    MakeCaches();
    SyncScreenSize();
    return ok;
}

}  // namespace engine::sdl
