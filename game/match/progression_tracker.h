// Notes the progression moments of a level (match start, first completion, failure) as a small
// parameter record, and clears the saved-match marker when a level ends. Nothing is sent
// anywhere: each record is written to the log at info level, where tests can read it.
#pragma once

#include <map>
#include <string>

#include "engine/core/singleton.h"

namespace game {

class ProgressionTracker : public engine::Singleton<ProgressionTracker> {
  public:
    bool MiniMissionEventStarted = false;
    int MiniLevel = 0;
    // The record of the last noted moment: key -> 1-based level number.
    std::map<std::string, int> parameters;
    int minilevel = 0;  // the mission number waiting for the delayed start note

    void Start() override;

    // Match start: notes "Level" now and the mission start 0.1 s later (game time).
    void FireStartEvents(int minilevel);
    void DelayedStartEvent();
    void StartMiniLevel(int minilevel);
    void MiniLevelFinished();
    void MiniLevelFailed();
    // First completion of the highest unlocked level.
    void LevelUp();
    void LevelFailed();

  private:
    void Note(const char* moment, const char* key);
};

}  // namespace game
