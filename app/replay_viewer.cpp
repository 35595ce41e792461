/*
 * Plays a recorded match in a frontend with a strip of controls drawn below it. Each Frame pumps
 * the window's events into the viewer's own detached input, lets HandleControls change the pause,
 * speed, seek or exit state, and then has Advance turn real time into player steps; Draw shows
 * that state when the frontend renders. Restarting and seeking backwards both replace the player
 * with a new one started from the same replay. The frontend holds pointers into the viewer while
 * it is open, so it has to outlive the viewer. The two functions at the end run this in a window
 * or for a single offscreen screenshot.
 */
#include "app/replay_viewer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "app/app.h"
#include "app/replay_mode.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/sdl/frame_drawer.h"
#include "engine/sdl/frontend.h"
#include "game/meta/recent_matches_panel.h"
#include "game/runner/replay_player.h"

namespace app {

namespace {

bool Inside(const glm::vec4& r, glm::vec2 p) {
    return p.x >= r.x && p.x < r.x + r.z && p.y >= r.y && p.y < r.y + r.w;
}

// How long a frame may spend catching up with a seek.
constexpr double kSeekBudgetSeconds = 0.025;
// While the recorded match sat paused nothing moves: its wait passes about 20 times faster.
constexpr uint32_t kPauseSkipDivisor = 20;
// Bounds the work of one frame when the wait is very long.
constexpr uint32_t kMaxPausedStepsPerFrame = 2000;

}  // namespace

ReplayViewer::ReplayViewer(engine::sdl::Frontend& frontend, game::runner::Replay replay,
                           ViewerConfig config)
    : frontend_(frontend), replay_(std::move(replay)), config_(std::move(config)) {
    // Picks the highest listed speed not above the requested one, which relies on kSpeeds rising:
    // 2.5 gives 2x. A request below 1 matches nothing and leaves index 0, 1x.
    for (size_t i = 0; i < std::size(kSpeeds); ++i)
        if (kSpeeds[i] <= config_.speed) speedIndex_ = i;
}

std::unique_ptr<ReplayViewer> ReplayViewer::Open(engine::sdl::Frontend& frontend,
                                                 game::runner::Replay replay, ViewerConfig config,
                                                 std::string& error) {
    std::unique_ptr<ReplayViewer> v(
        new ReplayViewer(frontend, std::move(replay), std::move(config)));
    // It never becomes the input the game reads. The frontend may still hold the input of a
    // run that is gone: it gets this one first.
    v->controls_ =
        std::make_unique<engine::InputSystem>(engine::InputSystem::Registration::Detached);
    frontend.AttachInput(v->controls_.get());
    // On failure the half-built viewer is destroyed here, and its destructor detaches the input
    // attached above.
    if (!v->StartPlayer(error)) return nullptr;
    const int w = v->replay_.input.screenWidth, h = v->replay_.input.screenHeight;
    // The strip is added below the match instead of covering it: a height of 960 gives 105.6,
    // rounded to 106, so the logical height is 1066.
    frontend.SetLogicalSize(w, h + static_cast<int>(std::lround(h * kStripShare)));
    ReplayViewer* self = v.get();
    // The raw pointer stays good because the viewer lives on the heap and cannot be copied, and
    // its destructor clears this callback.
    frontend.drawOver = [self](engine::sdl::FrameDrawer& d) { self->Draw(d); };
    return v;
}

ReplayViewer::~ReplayViewer() {
    // The callback and the input both point into this object, so the frontend must let go of them
    // before the members are destroyed.
    frontend_.drawOver = nullptr;
    frontend_.AttachInput(nullptr);
    frontend_.SetLogicalSize(0, 0);
    player_.reset();
}

bool ReplayViewer::StartPlayer(std::string& error) {
    // The old run is torn down before the next is started, so the viewer never holds two at once.
    // If Start fails, player_ stays null, and the methods below allow for that.
    player_.reset();
    game::runner::ReplayPlayerConfig pc;
    pc.dataDir = config_.dataDir;
    pc.installSystems = InstallEngineSystems;
    pc.registerScenes = InstallScenes;
    pc.mute = false;
    player_ = game::runner::ReplayPlayer::Start(replay_, pc, error);
    // A new clock keeps time left over from the previous run out of this one.
    clock_ = engine::FixedStepClock();
    return player_ != nullptr;
}

uint32_t ReplayViewer::step() const {
    return player_ ? player_->step() : 0;
}

// Having no player counts as ended, so after a failed restart the pause button and Space try
// Restart again.
bool ReplayViewer::ended() const {
    return !player_ || player_->finished();
}

std::string ReplayViewer::difference() const {
    // A failed restart leaves no player to ask, so its message comes first.
    if (!error_.empty()) return error_;
    return player_ ? player_->difference() : std::string();
}

void ReplayViewer::Faster() {
    speedIndex_ = (speedIndex_ + 1) % std::size(kSpeeds);
}

// Starts the match over with the pause state and the speed as they were. A pending seek is
// dropped, since it belonged to the run that is gone.
void ReplayViewer::Restart() {
    std::string error;
    if (!StartPlayer(error)) {
        error_ = error;
        engine::Log::Error("[Replay] " + error);
    }
    seekTarget_.reset();
}

void ReplayViewer::SeekTo(uint32_t target) {
    target = std::min(target, replay_.steps);
    // A run only steps forward, so going back means starting over: from step 900 to 300, the match
    // restarts and then plays up to 300. The target is set after Restart because Restart clears
    // it.
    if (target < step()) Restart();
    if (target > step()) seekTarget_ = target;
}

// Computed from the recorded screen size, so drawing and hit testing agree whatever the window's
// size. The title takes the width left between speed and time. For 540 by 960: strip 106 high, pad
// 16, gap 11, buttons 53; pause starts at x 16, speed at 80, title at 170.5, time at 319.6 and
// close at 471.
ReplayViewer::Layout ReplayViewer::layout() const {
    const float w = static_cast<float>(replay_.input.screenWidth);
    const float h = static_cast<float>(replay_.input.screenHeight);
    const float s = std::round(h * kStripShare);
    const float pad = std::round(w * 0.03f), gap = std::round(w * 0.02f);
    Layout l;
    l.strip = {0.0f, h, w, s};
    l.progress = {pad, h + s * 0.14f, w - 2.0f * pad, s * 0.14f};
    const float row = s * 0.5f, y = h + s * 0.4f;
    l.pause = {pad, y, row, row};
    l.speed = {pad + row + gap, y, row * 1.5f, row};
    l.close = {w - pad - row, y, row, row};
    const float timeW = w * 0.26f;
    l.time = {l.close.x - gap - timeW, y, timeW, row};
    const float titleX = l.speed.x + l.speed.z + gap;
    l.title = {titleX, y, l.time.x - gap - titleX, row};
    return l;
}

void ReplayViewer::HandleControls() {
    engine::InputSystem& in = *controls_;
    // Losing focus pauses, but regaining it does not resume; the viewer has to be told to.
    if (in.focusLostThisFrame()) paused_ = true;
    if (in.GetKeyDown(engine::Key::Escape) || in.GetKeyDown(engine::Key::Backspace)) {
        exit_ = ViewerExit::Back;
        return;
    }
    // At the end there is nothing left to pause, so the same key plays the match again.
    if (in.GetKeyDown(engine::Key::Space) || in.GetKeyDown(engine::Key::P)) {
        if (ended())
            Restart();
        else
            TogglePause();
    }
    if (in.GetKeyDown(engine::Key::RightArrow) || in.GetKeyDown(engine::Key::F)) Faster();
    if (in.GetKeyDown(engine::Key::R)) Restart();
    if (!in.pointerPressed()) return;
    const glm::vec2 p = in.pointerPosition();
    const Layout l = layout();
    if (Inside(l.close, p)) {
        exit_ = ViewerExit::Back;
    } else if (Inside(l.pause, p)) {
        if (ended())
            Restart();
        else
            TogglePause();
    } else if (Inside(l.speed, p)) {
        Faster();
    } else if (p.y >= l.strip.y && p.y < l.pause.y && replay_.steps > 0) {
        // The bar's band across the strip's top: seek there.
        const float f = std::clamp((p.x - l.progress.x) / std::max(1.0f, l.progress.z), 0.0f, 1.0f);
        // The clamp sends presses beside the bar to its nearest end. On a 540 wide screen the bar
        // starts at 16 and is 508 wide, so x 270 gives 0.5, and a match of 6000 steps seeks to
        // 3000.
        SeekTo(static_cast<uint32_t>(std::lround(f * static_cast<float>(replay_.steps))));
    }
}

void ReplayViewer::Advance(double realSeconds) {
    if (!player_ || player_->finished()) return;
    engine::Runtime& rt = player_->runtime();
    // A seek runs even while the viewer is paused. Time is checked after each step, so a frame
    // makes at least one step of progress; when the budget runs out the target is kept and the
    // next frame carries on.
    if (seekTarget_) {
        const auto start = std::chrono::steady_clock::now();
        while (player_->step() < *seekTarget_ && player_->Step())
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
                kSeekBudgetSeconds)
                return;
        // Reached when the target is met or the player can step no further; either way the seek is
        // over and normal pacing begins with a new clock.
        seekTarget_.reset();
        clock_ = engine::FixedStepClock();
        return;
    }
    if (paused_) return;
    if (rt.paused()) {
        const uint32_t gap = player_->StepsToNextInput();
        // A gap of 600 steps gives 30 this frame, and 60000 gives 3000, capped at 2000. The lower
        // bound of 1 matters for gaps under 20, where the division gives 0 and the wait would
        // never end.
        const uint32_t n = std::clamp(gap / kPauseSkipDivisor, 1u, kMaxPausedStepsPerFrame);
        for (uint32_t i = 0; i < n && rt.paused() && player_->Step(); ++i) {
        }
        return;
    }
    // Set on every frame because either factor can change: a match at 1.5 watched at 2x runs at 3.
    clock_.SetSpeed(rt.time.playbackSpeed * speed());
    const int steps = clock_.Advance(realSeconds);
    // Stops as soon as the match pauses, leaving the rest of the wait to the branch above.
    for (int i = 0; i < steps && !rt.paused() && player_->Step(); ++i) {
    }
}

ViewerExit ReplayViewer::Frame(double realSeconds, bool draw) {
    const engine::sdl::EventOutcome ev = frontend_.PumpEvents();
    if (ev.quit) return ViewerExit::Quit;
    controls_->ApplyQueued(static_cast<float>(realSeconds));
    HandleControls();
    // Leaving skips both the simulation and the drawing of this frame.
    if (exit_ != ViewerExit::Stay) return exit_;
    // After a long stall the match resumes with at most a quarter second to catch up, instead of a
    // burst of steps.
    Advance(std::min(realSeconds, 0.25));
    if (draw) frontend_.Render();
    return ViewerExit::Stay;
}

ViewerExit ReplayViewer::Run() {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    for (;;) {
        const auto now = Clock::now();
        // Measured from frame start to frame start, so the sleep below counts as played time.
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        const ViewerExit e = Frame(dt);
        if (e != ViewerExit::Stay) return e;
        frontend_.window().Present();
        const double spent = std::chrono::duration<double>(Clock::now() - now).count();
        const double frame = frontend_.inBackground() ? 1.0 / 20.0 : 1.0 / 60.0;
        // Sleeps only for what is left of the frame: 6 ms of work at 60 frames a second leaves
        // about 10.7 ms. In the background the rate drops to 20.
        if (spent < frame)
            std::this_thread::sleep_for(std::chrono::duration<double>(frame - spent));
    }
}

void ReplayViewer::Draw(engine::sdl::FrameDrawer& d) const {
    const Layout l = layout();
    const glm::vec4 white{1.0f}, dim{0.78f, 0.82f, 0.92f, 1.0f};
    d.FillRect(l.strip, {0.06f, 0.05f, 0.09f, 1.0f});
    // Progress: the steps played of the match's length.
    d.FillRect(l.progress, {0.25f, 0.24f, 0.32f, 1.0f});
    // A replay of zero steps shows a full bar, which also avoids dividing by zero.
    const float f =
        replay_.steps ? static_cast<float>(step()) / static_cast<float>(replay_.steps) : 1.0f;
    glm::vec4 fill = l.progress;
    fill.z = l.progress.z * std::clamp(f, 0.0f, 1.0f);
    d.FillRect(fill, {1.0f, 0.78f, 0.2f, 1.0f});
    const float knob = l.progress.w * 2.2f;
    d.DrawIcon("ui_circle", {l.progress.x + fill.z - knob * 0.5f,
                             l.progress.y + l.progress.w * 0.5f - knob * 0.5f, knob, knob});

    const int px = std::max(10, static_cast<int>(l.pause.w * 0.5f));
    d.DrawIcon("ui_circle", l.pause, {1.0f, 0.86f, 0.45f, 1.0f});
    glm::vec4 inner = l.pause;
    // Inset by 0.22 on each side, which with the 0.56 size adds up to 1 and keeps the icon centred
    // in its circle.
    inner.x += inner.z * 0.22f;
    inner.y += inner.w * 0.22f;
    inner.z *= 0.56f;
    inner.w *= 0.56f;
    d.DrawIcon(ended() ? "ui_retry" : paused_ ? "ui_play" : "ui_pause", inner);
    d.FillRect(l.speed, {0.2f, 0.36f, 0.7f, 1.0f});
    char speedText[16];
    std::snprintf(speedText, sizeof speedText, "%gx", speed());
    d.DrawLabel(speedText, l.speed, px, white);

    std::string title;
    glm::vec4 titleColor = white;
    // The order is the priority: a difference stays on show even after the match has ended or
    // during a seek.
    if (!difference().empty()) {
        title = "Not as recorded";
        titleColor = {1.0f, 0.45f, 0.4f, 1.0f};
    } else if (ended()) {
        title = "End: " + game::RecentMatchesPanel::ResultText(replay_.result);
    } else if (seekTarget_) {
        title = "Seeking...";
    } else {
        title = "Level " + std::to_string(replay_.level + 1) + (paused_ ? " - paused" : "");
    }
    d.DrawLabel(title, l.title, px, titleColor, false);

    // The run's clock need not start at zero, so the recorded starting time is subtracted. The
    // shown value is held between zero and the recorded length.
    const double elapsed =
        player_ ? std::max(0.0, player_->runtime().time.time() - replay_.clock.time) : 0.0;
    const std::string time =
        game::RecentMatchesPanel::LengthText(std::min(elapsed, replay_.seconds)) + " / " +
        game::RecentMatchesPanel::LengthText(replay_.seconds);
    d.DrawLabel(time, l.time, px, dim);
    d.DrawIcon("ui_close", l.close);
}

// ---- the modes -------------------------------------------------------------------------------

namespace {

// The replay at `path` shown in `frontend`, opened with `fc`; null once it has said why not.
std::unique_ptr<ReplayViewer> OpenViewer(engine::sdl::Frontend& frontend,
                                         const engine::sdl::FrontendConfig& fc,
                                         const std::string& path, const std::string& dataDir,
                                         double speed) {
    std::string error;
    // The file is read before the frontend opens, so a refused replay never brings up a window.
    std::optional<game::runner::Replay> replay = LoadReplay(path, error);
    if (!replay) {
        std::fprintf(stderr, "fortmerge: %s\n", error.c_str());
        return nullptr;
    }
    if (!frontend.Open(fc, &error)) {
        std::fprintf(stderr, "fortmerge: %s\n", error.c_str());
        return nullptr;
    }
    std::unique_ptr<ReplayViewer> viewer =
        ReplayViewer::Open(frontend, std::move(*replay), {dataDir, speed}, error);
    // The path is added here because this error comes without it, while LoadReplay's message
    // already has it.
    if (!viewer) std::fprintf(stderr, "fortmerge: --replay: %s: %s\n", path.c_str(), error.c_str());
    return viewer;
}

}  // namespace

int RunReplayWindow(const std::string& path, const std::string& dataDir, int width, int height,
                    bool fullscreen, bool mute, double speed) {
    engine::sdl::FrontendConfig fc;
    fc.window.width = width;
    fc.window.height = height;
    fc.window.fullscreen = fullscreen;
    fc.dataDir = dataDir;
    fc.mute = mute;
    // Declared before the viewer so that it is destroyed after it; the viewer's destructor still
    // calls the frontend.
    engine::sdl::Frontend frontend;
    std::unique_ptr<ReplayViewer> viewer = OpenViewer(frontend, fc, path, dataDir, speed);
    if (!viewer) return kExitRuntimeError;
    viewer->Run();
    return kExitOk;
}

int RunReplayScreenshot(const std::string& path, const std::string& dataDir, const std::string& out,
                        int width, int height, int frames) {
    engine::Log::SetMinStderrLevel(engine::LogLevel::Warning);
    engine::sdl::FrontendConfig fc;
    fc.window.width = width;
    fc.window.height = height;
    fc.window.offscreen = true;
    fc.dataDir = dataDir;
    fc.audio = false;
    engine::sdl::Frontend frontend;
    std::unique_ptr<ReplayViewer> viewer = OpenViewer(frontend, fc, path, dataDir, 1.0);
    if (!viewer) return kExitRuntimeError;
    std::string error;
    // Each frame is given one fixed step of time instead of measured time, so the picture depends
    // on the frame count and not on the machine's speed. Nothing is drawn until the single Render
    // below, whose picture is saved.
    for (int i = 0; i < frames; ++i)
        viewer->Frame(engine::Time::kFixedStep, false);
    frontend.Render();
    if (!frontend.SaveScreenshot(out, &error)) {
        std::fprintf(stderr, "fortmerge: %s: cannot write the screenshot: %s\n", out.c_str(),
                     error.c_str());
        return kExitRuntimeError;
    }
    return kExitOk;
}

}  // namespace app
