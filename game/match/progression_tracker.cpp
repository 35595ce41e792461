/*
 * Records where the player stands in a level and resets the saved-match marker when the level
 * ends. A match start notes the level at once and opens the mission 0.1 s later through Invoke,
 * with minilevel carrying the number across the delay. Finishing or failing a mission reopens the
 * way for the next.
 */
#include "game/match/progression_tracker.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/match/init.h"

namespace game {

void ProgressionTracker::Start() {
    engine::Runtime::Get().scenes.MarkKeepAlive(&gameObject());
}

void ProgressionTracker::Note(const char* moment, const char* key) {
    parameters.clear();
    parameters[key] = Init::CurrentLevelSelected() + 1;
    engine::Log::Info("ProgressionTracker", fmt::format("{} {}={}", moment, key, parameters[key]));
}

void ProgressionTracker::FireStartEvents(int minilevelArg) {
    Note("level_start", "Level");
    minilevel = minilevelArg;
    Invoke(0.1f, [this] { DelayedStartEvent(); });
}

void ProgressionTracker::DelayedStartEvent() {
    Note("mission_start", "missionID");
    StartMiniLevel(minilevel);
    minilevel = 0;
}

void ProgressionTracker::StartMiniLevel(int minilevelArg) {
    if (MiniMissionEventStarted) return;
    // Without a positive number the mission after the last one is meant: with MiniLevel at 2, an
    // argument of 0 opens mission 3.
    if (minilevelArg <= 0) minilevelArg = MiniLevel + 1;
    MiniLevel = minilevelArg;
    parameters.clear();
    parameters["missionID"] = Init::CurrentLevelSelected() + 1;
    MiniMissionEventStarted = true;
}

void ProgressionTracker::MiniLevelFinished() {
    MiniMissionEventStarted = false;
}
void ProgressionTracker::MiniLevelFailed() {
    MiniMissionEventStarted = false;
}

void ProgressionTracker::LevelUp() {
    Note("level_complete", "Level");
    MiniLevel = 0;
    // -1 stands for no saved match, since level indexes start at 0.
    Init::SetGameSaved(-1);
}

void ProgressionTracker::LevelFailed() {
    MiniMissionEventStarted = false;
    Note("level_fail", "Level");
    Init::SetGameSaved(-1);
    MiniLevel = 0;
}

}  // namespace game
