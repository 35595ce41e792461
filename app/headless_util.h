// The headless modes' settings and the small pieces they share: where the game's data is, the
// store a run plays on (a fresh temporary one unless --save names one), and a progress bar on
// standard error when it is a terminal.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace game::runner {
class TempStore;
}

namespace app {

struct HeadlessOptions {
    std::string script;        // --script FILE, "-" for standard input
    std::string bot;           // --bot NAME
    std::optional<int> level;  // --level N: the 0-based level index to open the match on
    int matches = 1;           // --matches K
    int jobs = 1;              // --jobs J
    std::string savePath;      // --save PATH; empty: a fresh temporary store
    std::string dataDir;       // --data DIR; empty: the data the executable was built with
    uint64_t seed = 1;         // --seed N
    int campaign = -1;         // --campaign N (with --bot); -1: single matches
    std::string record;        // --record FILE: replays of the run's matches
    bool guided = false;       // --guided: the new player's guided first level
};

// One line naming the flag at fault, or empty when the options make sense together.
std::string CheckHeadlessOptions(const HeadlessOptions& o);
// The script or bot run the options ask for; the process exit code.
int RunHeadlessMode(const HeadlessOptions& o);

std::string DataDirOf(const HeadlessOptions& o);
// The store path to play on: --save, else a new temporary store kept alive by `temp`. Empty
// with `error` set when no temporary store could be made.
std::string StorePathOf(const HeadlessOptions& o, std::unique_ptr<game::runner::TempStore>& temp,
                        std::string& error);

bool IsTerminal(std::FILE* stream);

// The number of levels of a data directory (its consecutive map arrays); nullopt when they
// cannot be read (the game's start then reports why).
std::optional<int> LevelCount(const std::string& dataDir);
// One line when `level` is not a level of the data: "--level: 20 is out of range ...".
std::string CheckLevel(int level, const std::string& dataDir);
// A hook for the first boot of a session that selects (and unlocks) `level` on its store, as a
// player who had reached it would have left it; later boots keep what the run made of it.
std::function<void()> SelectLevelOnFirstBoot(std::optional<int> level);

// "  12/40 [########............] 7 won", redrawn in place; silent when disabled.
class ProgressBar {
  public:
    ProgressBar(int total, bool enabled) : total_(total), enabled_(enabled) {}
    ~ProgressBar() { Finish(); }
    void Update(int done, int wins);
    // Clears the bar's line.
    void Finish();

  private:
    int total_;
    bool enabled_;
    bool drawn_ = false;
};

}  // namespace app
