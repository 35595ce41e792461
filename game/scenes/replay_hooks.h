// Where the game meets the replays the executable keeps: "Watch replay" under the win and fail
// panels, and the home screen's recent matches (a button beside the settings and its list).
// Every run builds them, so a replay's scenes stand as the recording's did; without hooks (a
// run that keeps no replays) pressing them says there is nothing to watch.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/meta/recent_matches_panel.h"
#include "game/scenes/game_scenes.h"

namespace game {

struct ReplayHooks {
    // The recording of the match that has just ended, or empty while it has none.
    std::function<std::string()> lastRecording;
    // The recent matches, newest first.
    std::function<std::vector<RecentMatch>()> recent;
    // Leaves the game to watch the replay in `path`; false, doing nothing, when that replay
    // cannot be played here (damaged, or recorded on other data).
    std::function<bool(const std::string& path)> watch;
};

// "<panel> Watch Replay": "Win Panel Watch Replay", "Fail Panel Watch Replay".
inline constexpr const char* kWatchReplaySuffix = " Watch Replay";
inline constexpr const char* kRecentMatchesButton = "Recent Matches Button";
inline constexpr const char* kNoReplayText = "NO REPLAY";

void AddReplayHooks(SceneHooks& hooks, std::shared_ptr<ReplayHooks> replays);

}  // namespace game
