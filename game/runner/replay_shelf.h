// The window's recent matches: one replay file per match in a directory beside the save
// ("replays/"), numbered in the order they were played, the oldest removed once more than
// `keep` are there. Only files named as the shelf names them are ever listed or removed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/runner/replay_file.h"

namespace game::runner {

inline constexpr size_t kRecentReplays = 20;

// "<directory of the save>/replays"; "replays" beside a relative save name.
std::string ReplayDirBeside(const std::string& savePath);

struct ShelvedReplay {
    std::string path;
    int level = 0;
    std::string result;
    int64_t recordedAt = 0;
    double seconds = 0.0;
    uint32_t steps = 0;
};

class ReplayShelf {
  public:
    explicit ReplayShelf(std::string directory, size_t keep = kRecentReplays)
        : dir_(std::move(directory)), keep_(keep) {}

    // Writes the replay as the newest ("replay-NNNNNN-YYYYMMDD-HHMMSS.fmr"), then removes the
    // oldest beyond `keep`. The new file's path, or empty with `error`.
    std::string Add(const Replay& replay, std::string& error);
    // Newest first; files that do not read as replays are left out.
    std::vector<ShelvedReplay> List() const;
    const std::string& directory() const { return dir_; }

  private:
    struct Entry {
        uint64_t number;
        std::string path;
    };
    std::vector<Entry> Files() const;  // ascending numbers
    std::string dir_;
    size_t keep_;
};

}  // namespace game::runner
