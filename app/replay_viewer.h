// Watching a replay in the window. The match plays again in a run of its own at the screen size
// it was recorded at (scaled to the window), with a strip of the viewer's controls under it:
// pause, the speed (1x, 2x, 3x, on top of the match's own), a progress bar of the match's length
// that seeks where it is pressed, and the way out. The window's input only ever reaches these
// controls: the match gets nothing but its recorded inputs. Keys: Space pause, Right faster,
// R from the start, Escape (a phone's back key) out.
#pragma once

#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/fixed_step_clock.h"
#include "game/runner/replay_file.h"

namespace engine {
class InputSystem;
namespace sdl {
class FrameDrawer;
class Frontend;
}  // namespace sdl
}  // namespace engine

namespace game::runner {
class ReplayPlayer;
}

namespace app {

struct ViewerConfig {
    std::string dataDir;
    double speed = 1.0;  // the viewer's speed to start with
};

enum class ViewerExit { Stay, Back, Quit };

class ReplayViewer {
  public:
    static constexpr double kSpeeds[] = {1.0, 2.0, 3.0};
    // Of the logical screen's height, the strip under the match.
    static constexpr float kStripShare = 0.11f;

    // Null with `error` when the replay cannot be played (other data, a run that does not
    // reach its match). Takes over the frontend's input and screen size until destroyed.
    static std::unique_ptr<ReplayViewer> Open(engine::sdl::Frontend& frontend,
                                              game::runner::Replay replay, ViewerConfig config,
                                              std::string& error);
    ~ReplayViewer();
    ReplayViewer(const ReplayViewer&) = delete;
    ReplayViewer& operator=(const ReplayViewer&) = delete;

    // One frame of `realSeconds`: the controls, the steps real time asks for, the picture (not
    // presented; none when `draw` is false). Returns Stay, or how the viewer was left.
    ViewerExit Frame(double realSeconds, bool draw = true);
    // Frames until the viewer is left (window mode).
    ViewerExit Run();

    // ---- for tests and keys -----------------------------------------------------------------
    void TogglePause() { paused_ = !paused_; }
    void Faster();
    void Restart();
    // Plays on (as fast as it goes, over the next frames) or starts over up to `step`.
    void SeekTo(uint32_t step);
    bool paused() const { return paused_; }
    double speed() const { return kSpeeds[speedIndex_]; }
    uint32_t step() const;
    uint32_t totalSteps() const { return replay_.steps; }
    bool ended() const;
    // Empty while the replay follows the recording.
    std::string difference() const;
    game::runner::ReplayPlayer& player() { return *player_; }

    // Where the controls are, in the frontend's logical pixels (x, y, width, height).
    struct Layout {
        glm::vec4 strip, progress, pause, speed, title, time, close;
    };
    Layout layout() const;

  private:
    ReplayViewer(engine::sdl::Frontend& frontend, game::runner::Replay replay, ViewerConfig config);
    bool StartPlayer(std::string& error);
    void HandleControls();
    void Advance(double realSeconds);
    void Draw(engine::sdl::FrameDrawer& drawer) const;

    engine::sdl::Frontend& frontend_;
    game::runner::Replay replay_;
    ViewerConfig config_;
    std::unique_ptr<engine::InputSystem> controls_;
    std::unique_ptr<game::runner::ReplayPlayer> player_;
    engine::FixedStepClock clock_;
    size_t speedIndex_ = 0;
    bool paused_ = false;
    ViewerExit exit_ = ViewerExit::Stay;
    std::optional<uint32_t> seekTarget_;
    std::string error_;  // a restart that failed
};

// `fortmerge --replay FILE` in a window: until it is closed. The process exit code.
int RunReplayWindow(const std::string& path, const std::string& dataDir, int width, int height,
                    bool fullscreen, bool mute, double speed);
// `fortmerge --replay FILE --screenshot OUT --frames N`: the viewer offscreen after N frames.
int RunReplayScreenshot(const std::string& path, const std::string& dataDir, const std::string& out,
                        int width, int height, int frames);

}  // namespace app
