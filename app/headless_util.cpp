/*
 * Checks the options of a headless run, starts the script or bot mode, and provides helpers the
 * modes share. RunHeadlessMode checks the flags first and the level against the data second, and
 * nothing is played when either finds a problem. The checks return a message, with an empty string
 * meaning that they passed. The other helpers resolve the data directory and the store, select a
 * starting level and draw the progress bar.
 */
#include "app/headless_util.h"

#include <unistd.h>

#include <algorithm>

#include "app/app.h"
#include "app/bot.h"
#include "app/script_runner.h"
#include "engine/data/data_loader.h"
#include "game/content/map_array_loader.h"
#include "game/match/init.h"
#include "game/runner/temp_store.h"

namespace app {

// Returns the first conflict found. The tests on level, matches, jobs and campaign apply to bot
// runs only.
std::string CheckHeadlessOptions(const HeadlessOptions& o) {
    if (!o.script.empty() && !o.bot.empty()) return "--script: cannot be combined with --bot";
    if (o.script.empty() && o.bot.empty()) return "--headless: needs --script FILE or --bot NAME";
    if (!o.bot.empty()) {
        if (o.bot != "greedy") return "--bot: unknown bot '" + o.bot + "' (there is: greedy)";
        if (o.level && *o.level < 0) return "--level: must be 0 or more";
        if (o.matches < 1) return "--matches: must be 1 or more";
        if (o.jobs < 1) return "--jobs: must be 1 or more";
        // A campaign of 0 is a real one, level 0 alone, hence the comparison with >= 0.
        if (o.campaign >= 0 && (o.matches != 1 || o.jobs != 1))
            return "--campaign: cannot be combined with --matches or --jobs (one save, one "
                   "match after another)";
        if (o.jobs > 1 && !o.savePath.empty())
            return "--jobs: cannot be combined with --save (matches on one store play one "
                   "after another)";
    }
    return {};
}

int RunHeadlessMode(const HeadlessOptions& o) {
    std::string problem = CheckHeadlessOptions(o);
    if (problem.empty() && o.level) problem = CheckLevel(*o.level, DataDirOf(o));
    if (!problem.empty()) {
        std::fprintf(stderr, "fortmerge: %s\n", problem.c_str());
        return kExitUsage;
    }
    return o.bot.empty() ? RunScriptMode(o) : RunBotMode(o);
}

std::string DataDirOf(const HeadlessOptions& o) {
    return o.dataDir.empty() ? std::string(FORTMERGE_DEFAULT_DATA_DIR) : o.dataDir;
}

// The caller must keep temp alive as long as the path is in use; it stays untouched when a save
// path was given.
std::string StorePathOf(const HeadlessOptions& o, std::unique_ptr<game::runner::TempStore>& temp,
                        std::string& error) {
    if (!o.savePath.empty()) return o.savePath;
    temp = game::runner::TempStore::Create(error);
    return temp ? temp->path() : std::string();
}

std::optional<int> LevelCount(const std::string& dataDir) {
    auto levels = game::LevelRecords::Load(engine::DataDir(dataDir));
    if (!levels) return std::nullopt;
    // Counts up to the first gap: with maps at 0, 1 and 3 the result is 2.
    int n = 0;
    while (static_cast<size_t>(n) < levels->mapArrays.size() && levels->mapArrays[n])
        ++n;
    return n;
}

std::string CheckLevel(int level, const std::string& dataDir) {
    // Unreadable data passes as well, which leaves the report to the game's own start.
    const std::optional<int> count = LevelCount(dataDir);
    // Past the authored levels the game makes more, up to the last level index it numbers.
    if (!count || (*count > 0 && level >= 0 && level < game::kMaxLevels)) return {};
    if (*count == 0)
        return "--level: the data has no level (no LevelData/MapArrays/Level_001_MapArray.json)";
    return "--level: " + std::to_string(level) + " is out of range: the data has " +
           std::to_string(*count) + " authored levels and the game makes the rest, --level 0 to " +
           std::to_string(game::kMaxLevels - 1) +
           " (a 0-based level index: --level 0 plays Level_001_MapArray.json and "
           "waves/level_001.json)";
}

std::function<void()> SelectLevelOnFirstBoot(std::optional<int> level) {
    if (!level) return {};
    // Shared through a pointer because std::function copies its target; copies of the hook then
    // still act only once between them.
    auto done = std::make_shared<bool>(false);
    return [level = *level, done] {
        if (*done) return;
        *done = true;
        // The larger value wins, so progress is not taken back: with level 12 unlocked, --level 5
        // selects 5 and leaves 12 unlocked.
        game::Init::SetLevelUnlocked(std::max(game::Init::LevelUnlocked(), level));
        game::Init::SetCurrentLevelSelected(level);
    };
}

bool IsTerminal(std::FILE* stream) {
    return isatty(fileno(stream)) == 1;
}

void ProgressBar::Update(int done, int wins) {
    if (!enabled_ || total_ <= 0) return;
    constexpr int kWidth = 30;
    // Integer division rounds down: 12 of 40 fills 9 of the 30 places. done must not exceed
    // total_, or the count of dots would go negative.
    const int filled = done * kWidth / total_;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kWidth - filled), '.');
    std::fprintf(stderr, "\r  %d/%d [%s] %d won", done, total_, bar.c_str(), wins);
    std::fflush(stderr);
    drawn_ = true;
}

void ProgressBar::Finish() {
    if (!drawn_) return;
    // Returns to the start of the line and erases to its end. The drawn_ flag makes repeated calls
    // harmless, including the one from the destructor.
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    drawn_ = false;
}

}  // namespace app
