/*
 * Plays matches with the greedy bot and reports them as JSON lines on standard output. RunBotMode
 * hands a campaign over to RunCampaignMode; otherwise it plays the matches in this process or lets
 * RunParallel fork workers that send their lines back through pipes. Either way the lines go into
 * a Collector, which holds each one until those before it are printed, so the output order does
 * not depend on which match ends first. The Collector also redraws the progress bar and adds up
 * the summary, and its error count decides the exit code.
 */
#include "app/bot.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "app/app.h"
#include "engine/core/log.h"
#include "engine/setup/standard_systems.h"
#include "game/runner/campaign_bot.h"
#include "game/runner/greedy_bot.h"
#include "game/runner/session.h"
#include "game/runner/temp_store.h"

namespace app {

namespace {

using game::runner::Json;

// Callers fill in json only; Collector::Add sets both flags from the "result" field.
struct MatchLine {
    Json json;
    bool error = false;
    bool win = false;
};

// Keeps one slot per match, filled in whatever order the lines arrive. It holds references to the
// options and the bar, so both must outlive it, and matches must not be negative because it sizes
// the slots.
class Collector {
  public:
    Collector(const HeadlessOptions& o, ProgressBar& bar)
        : o_(o), bar_(bar), lines_(static_cast<size_t>(o.matches)) {}

    // Stores the line of match k and prints every line that is now next in order.
    void Add(int k, MatchLine line) {
        // The index may come from text a worker sent, so it is checked before use. A second line
        // for the same match is dropped, or it would be counted twice.
        if (k < 0 || k >= o_.matches || lines_[static_cast<size_t>(k)]) return;
        // A line without a result reads as an empty string and counts as an error.
        const std::string result = line.json.value("result", "");
        line.win = result == "win";
        line.error = result == "error" || result.empty();
        ++done_;
        wins_ += line.win ? 1 : 0;
        lines_[static_cast<size_t>(k)] = std::move(line);
        // Clears the bar before printing, since both streams may share a terminal; Update draws it
        // again once the lines are flushed.
        bar_.Finish();
        // If the lines arrive as 2, 0, 1, 3, then match 2 prints nothing yet, 0 prints itself, 1
        // prints 1 and 2, and 3 prints itself.
        while (next_ < o_.matches && lines_[static_cast<size_t>(next_)]) {
            std::cout << game::runner::Dump(lines_[static_cast<size_t>(next_)]->json) << '\n';
            ++next_;
        }
        std::cout.flush();
        bar_.Update(done_, wins_);
    }

    // Does no range check: k must be from 0 to matches - 1.
    bool Has(int k) const { return lines_[static_cast<size_t>(k)].has_value(); }

    // The summary line; counts over every match.
    Json Summary(double wallMs) const {
        int wins = 0, fails = 0, timeouts = 0, errors = 0;
        double seconds = 0;
        for (const auto& l : lines_) {
            // An empty slot gives an empty result, which adds to none of the three outcomes and
            // counts as one error below.
            const std::string r = l ? l->json.value("result", "") : "";
            wins += r == "win";
            fails += r == "fail";
            timeouts += r == "timeout";
            errors += l ? l->error : 1;
            if (l && l->json.contains("seconds") && l->json["seconds"].is_number())
                seconds += l->json["seconds"].get<double>();
        }
        const int n = o_.matches;
        Json s;
        s["summary"] = true;
        s["bot"] = o_.bot;
        s["level"] = o_.level.value_or(0);
        s["matches"] = n;
        s["wins"] = wins;
        s["fails"] = fails;
        s["timeouts"] = timeouts;
        s["errors"] = errors;
        // Rounded to four decimals: 1 win in 3 matches gives 3333.33, rounded to 3333, stored as
        // 0.3333. The rate and the mean below divide by the number of matches asked for, including
        // those that ended in an error.
        s["winRate"] = game::runner::Number(std::round(1e4 * wins / n) / 1e4);
        s["meanSeconds"] = game::runner::Number(std::round(1e3 * seconds / n) / 1e3);
        s["wallMs"] = game::runner::Number(std::round(wallMs * 100.0) / 100.0);
        // The lower bound on the time prevents a division by zero. 40 matches in 2000 ms give 20
        // per second.
        s["matchesPerSecond"] =
            game::runner::Number(std::round(1e3 * n / std::max(wallMs / 1000.0, 1e-9)) / 1e3);
        return s;
    }

    int errors() const {
        int e = 0;
        for (const auto& l : lines_)
            e += !l || l->error;
        return e;
    }

  private:
    const HeadlessOptions& o_;
    ProgressBar& bar_;
    std::vector<std::optional<MatchLine>> lines_;
    // The first match not yet printed; the lines below this index are already out.
    int next_ = 0;
    int done_ = 0;
    int wins_ = 0;
};

// Takes what differs between matches from k alone, so a match is set up the same way in a worker
// as in this process. With --seed 5, match 3 plays with seed 8.
Json PlayOne(const HeadlessOptions& o, int k) {
    game::runner::BotMatchConfig c;
    c.dataDir = DataDirOf(o);
    c.savePath = o.savePath;  // empty: each match on a fresh store of its own
    c.level = o.level.value_or(0);
    c.guided = o.guided;
    c.seed = o.seed + static_cast<uint64_t>(k);
    c.installSystems = engine::InstallHeadlessSystems;
    c.registerScenes = InstallScenes;
    c.gameVersion = FORTMERGE_VERSION;
    if (!o.record.empty())
        c.recordPath = o.matches > 1 ? game::runner::NumberedPath(o.record, k) : o.record;
    const Json result = game::runner::ToJson(game::runner::PlayGreedyMatch(c));
    Json line;
    line["match"] = k;
    for (auto it = result.begin(); it != result.end(); ++it)
        line[it.key()] = it.value();
    if (!c.recordPath.empty()) line["replay"] = c.recordPath;
    return line;
}

// Stands in for a match whose worker sent no usable line. It carries the level and seed PlayOne
// would have used, so the match can be played again alone.
Json ErrorLine(const HeadlessOptions& o, int k, const std::string& why) {
    Json line;
    line["match"] = k;
    line["level"] = o.level.value_or(0);
    line["seed"] = o.seed + static_cast<uint64_t>(k);
    line["result"] = "error";
    line["error"] = why;
    return line;
}

// A write to a pipe may take only part of the data, so the rest is sent in further rounds. An
// interrupted call is repeated; another failure gives false.
bool WriteAll(int fd, const std::string& s) {
    size_t off = 0;
    while (off < s.size()) {
        ssize_t n = write(fd, s.data() + off, s.size() - off);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        off += static_cast<size_t>(n);
    }
    return true;
}

// The parent's view of one child: the process to wait for, the read end of its pipe (-1 once
// closed) and the text received since the last complete line.
struct Worker {
    pid_t pid = -1;
    int fd = -1;
    std::string pending;
};

// Worker j plays matches j, j + J, ... and sends "k <json>" lines back through its pipe.
void RunParallel(const HeadlessOptions& o, Collector& out) {
    // No more workers than matches: 8 jobs for 3 matches start 3. With 3 jobs and 8 matches,
    // worker 1 plays 1, 4 and 7.
    const int jobs = std::min(o.jobs, o.matches);
    std::vector<Worker> workers;
    // A fork copies text still waiting in the output buffers, and a child could then print it a
    // second time.
    std::cout.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    for (int j = 0; j < jobs; ++j) {
        int fds[2];
        if (pipe(fds) != 0) break;
        const pid_t pid = fork();
        if (pid < 0) {
            close(fds[0]);
            close(fds[1]);
            break;
        }
        if (pid == 0) {
            close(fds[0]);
            // The read ends of earlier workers came along with the fork; closing them leaves the
            // parent as their reader.
            for (const Worker& w : workers)
                close(w.fd);
            for (int k = j; k < o.matches; k += jobs)
                if (!WriteAll(fds[1],
                              std::to_string(k) + " " + game::runner::Dump(PlayOne(o, k)) + "\n"))
                    break;
            close(fds[1]);
            // _exit skips the exit handlers and buffer flushing inherited from the parent, which
            // are the parent's to run.
            _exit(0);
        }
        // The parent must give up its write end, or the read would never report the end of the
        // pipe. Doing so before the next fork also keeps it out of later workers.
        close(fds[1]);
        workers.push_back({pid, fds[0], {}});
    }
    if (workers.empty()) {
        // No process to spread over: play here.
        for (int k = 0; k < o.matches; ++k)
            out.Add(k, {PlayOne(o, k)});
        return;
    }
    std::vector<pollfd> polls;
    char buf[4096];
    for (;;) {
        // Rebuilt each round, so workers whose pipe has ended drop out; an empty list ends the
        // loop.
        polls.clear();
        for (const Worker& w : workers)
            if (w.fd >= 0) polls.push_back({w.fd, POLLIN, 0});
        if (polls.empty()) break;
        if (poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (Worker& w : workers) {
            if (w.fd < 0) continue;
            // Any event counts, not just POLLIN: a hang-up must also lead to a read, which then
            // returns 0 and closes the worker's pipe.
            bool ready = false;
            for (const pollfd& p : polls)
                ready = ready || (p.fd == w.fd && p.revents != 0);
            if (!ready) continue;
            const ssize_t n = read(w.fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                close(w.fd);
                w.fd = -1;
                continue;
            }
            w.pending.append(buf, static_cast<size_t>(n));
            // One read may hold several lines or stop inside one. After "3 {...}", a newline and
            // "7 {", match 3 is added and "7 {" waits for the next read.
            for (size_t nl; (nl = w.pending.find('\n')) != std::string::npos;) {
                const std::string line = w.pending.substr(0, nl);
                w.pending.erase(0, nl + 1);
                // Splits at the first space only, so spaces inside the JSON do no harm.
                const size_t space = line.find(' ');
                try {
                    out.Add(std::stoi(line.substr(0, space)),
                            {Json::parse(line.substr(space + 1))});
                } catch (const std::exception&) {
                    // A torn line: the match shows up as lost below.
                }
            }
        }
    }
    // Children are collected after their pipes were read, since a worker blocked on a full pipe
    // could not exit. The exit status is not used; a missing line is what marks a lost match.
    for (Worker& w : workers) {
        int status = 0;
        while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // Filling the gaps also releases later lines that Add was holding back behind them.
    for (int k = 0; k < o.matches; ++k)
        if (!out.Has(k)) out.Add(k, {ErrorLine(o, k, "its worker process ended early")});
}

}  // namespace

// Plays the levels on a single store, so what is won on one level is there for the next. Each
// level's line is flushed as it ends, and the summary follows.
int RunCampaignMode(const HeadlessOptions& o) {
    engine::Log::SetMinStderrLevel(engine::LogLevel::Warning);
    // Owns the temporary store, if one is made, and so must live until the campaign is over.
    std::unique_ptr<game::runner::TempStore> temp;
    std::string error;
    const std::string savePath = StorePathOf(o, temp, error);
    if (savePath.empty()) {
        std::fprintf(stderr, "fortmerge: %s\n", error.c_str());
        return kExitRuntimeError;
    }
    game::runner::CampaignConfig c;
    c.dataDir = DataDirOf(o);
    c.savePath = savePath;
    c.lastLevel = o.campaign;
    c.guided = o.guided;
    c.seed = o.seed;
    c.installSystems = engine::InstallHeadlessSystems;
    c.registerScenes = InstallScenes;
    c.recordPath = o.record;
    c.gameVersion = FORTMERGE_VERSION;
    const auto start = std::chrono::steady_clock::now();
    const auto levels =
        game::runner::PlayGreedyCampaign(c, [](const game::runner::CampaignLevel& l) {
            std::cout << game::runner::Dump(game::runner::ToJson(l)) << '\n' << std::flush;
        });
    int won = 0, tries = 0;
    bool failed = false;
    for (const auto& l : levels) {
        won += l.wins > 0;
        tries += l.tries;
        failed = failed || !l.error.empty();
    }
    Json s;
    s["summary"] = true;
    s["bot"] = o.bot;
    s["campaign"] = o.campaign;
    s["seed"] = o.seed;
    s["levelsWon"] = won;
    s["tries"] = tries;
    // Levels count from 0, so --campaign 4 is completed with 5 levels won.
    s["completed"] = won == o.campaign + 1;
    s["wallMs"] = game::runner::Number(std::round(std::chrono::duration<double, std::milli>(
                                                      std::chrono::steady_clock::now() - start)
                                                      .count() *
                                                  100.0) /
                                       100.0);
    std::cout << game::runner::Dump(s) << '\n' << std::flush;
    // Only a level that reports an error fails the run; a campaign that stops short without one
    // still exits with 0 and "completed" false.
    return failed ? kExitRuntimeError : kExitOk;
}

int RunBotMode(const HeadlessOptions& o) {
    if (o.campaign >= 0) return RunCampaignMode(o);
    // Thousands of matches would drown the bar in info lines; problems still show.
    engine::Log::SetMinStderrLevel(engine::LogLevel::Warning);
    const auto start = std::chrono::steady_clock::now();
    // Disabled when standard error is not a terminal, so redirected output gets no control
    // characters.
    ProgressBar bar(o.matches, IsTerminal(stderr));
    Collector out(o, bar);
    if (o.jobs > 1 && o.matches > 1) {
        RunParallel(o, out);
    } else {
        for (int k = 0; k < o.matches; ++k)
            out.Add(k, {PlayOne(o, k)});
    }
    // Add redraws the bar after the last match, so it has to be cleared before the summary is
    // printed.
    bar.Finish();
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::cout << game::runner::Dump(out.Summary(wallMs)) << '\n' << std::flush;
    return out.errors() > 0 ? kExitRuntimeError : kExitOk;
}

}  // namespace app
