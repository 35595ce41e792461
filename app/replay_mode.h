// `fortmerge --replay FILE`: a recorded match played again. Headless it is re-simulated as fast
// as it goes and checked (one JSON line: final stateHash and result beside the recorded ones);
// in the window (or offscreen for --screenshot) it is watched with the viewer's controls.
#pragma once

#include <optional>
#include <string>

namespace game::runner {
struct Replay;
}

namespace app {

// The replay in FILE, or null with the one line that says why it cannot be played (printed by
// the caller).
std::optional<game::runner::Replay> LoadReplay(const std::string& path, std::string& error);

struct ReplayCheckOptions {
    std::string path;
    std::string dataDir;
};
// 0 when the replay gave the recorded stateHash at every checkpoint and at its end, with the
// recorded result; 1 when it did not, or the file is refused (one line on stderr).
int RunReplayCheck(const ReplayCheckOptions& o);

}  // namespace app
