#include "app/headless_util.h"

#include <unistd.h>

#include "app/app.h"
#include "app/bot.h"
#include "app/script_runner.h"
#include "game/runner/temp_store.h"

namespace app {

std::string CheckHeadlessOptions(const HeadlessOptions& o) {
    if (!o.script.empty() && !o.bot.empty()) return "--script: cannot be combined with --bot";
    if (o.script.empty() && o.bot.empty()) return "--headless: needs --script FILE or --bot NAME";
    if (!o.bot.empty()) {
        if (o.bot != "greedy") return "--bot: unknown bot '" + o.bot + "' (there is: greedy)";
        if (o.level < 0) return "--level: must be 0 or more";
        if (o.matches < 1) return "--matches: must be 1 or more";
        if (o.jobs < 1) return "--jobs: must be 1 or more";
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
    if (std::string problem = CheckHeadlessOptions(o); !problem.empty()) {
        std::fprintf(stderr, "fortmerge: %s\n", problem.c_str());
        return kExitUsage;
    }
    return o.bot.empty() ? RunScriptMode(o) : RunBotMode(o);
}

std::string DataDirOf(const HeadlessOptions& o) {
    return o.dataDir.empty() ? std::string(FORTMERGE_DEFAULT_DATA_DIR) : o.dataDir;
}

std::string StorePathOf(const HeadlessOptions& o, std::unique_ptr<game::runner::TempStore>& temp,
                        std::string& error) {
    if (!o.savePath.empty()) return o.savePath;
    temp = game::runner::TempStore::Create(error);
    return temp ? temp->path() : std::string();
}

bool IsTerminal(std::FILE* stream) {
    return isatty(fileno(stream)) == 1;
}

void ProgressBar::Update(int done, int wins) {
    if (!enabled_ || total_ <= 0) return;
    constexpr int kWidth = 30;
    const int filled = done * kWidth / total_;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kWidth - filled), '.');
    std::fprintf(stderr, "\r  %d/%d [%s] %d won", done, total_, bar.c_str(), wins);
    std::fflush(stderr);
    drawn_ = true;
}

void ProgressBar::Finish() {
    if (!drawn_) return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    drawn_ = false;
}

}  // namespace app
