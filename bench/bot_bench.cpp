// Whole matches of the real game played headless by the greedy bot, boot to result, on levels
// 0, 5 and 10: matches per second and steps per match (the aim for level 0 is a match in under
// 50 ms). BM_BootToArrange is the fixed part of every match: a fresh runtime, data, save store
// and scenes up to the match controller.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/log.h"
#include "game/match/game_manager.h"
#include "game/runner/greedy_bot.h"
#include "game/runner/session.h"

namespace {

using namespace game::runner;

void BM_BotMatch(benchmark::State& state) {
    engine::Log::SetStderr(false);
    const int level = static_cast<int>(state.range(0));
    uint64_t seed = 1;
    double frames = 0, wins = 0, matches = 0;
    for (auto _ : state) {
        BotMatchConfig c;
        c.dataDir = FORTMERGE_DATA_DIR;
        c.level = level;
        c.seed = seed++;
        const BotMatchResult r = PlayGreedyMatch(c);
        if (r.result == "error") {
            state.SkipWithError(r.error.c_str());
            break;
        }
        frames += static_cast<double>(r.frames);
        wins += r.result == "win" ? 1 : 0;
        matches += 1;
    }
    engine::Log::SetStderr(true);
    state.counters["matches/s"] = benchmark::Counter(matches, benchmark::Counter::kIsRate);
    if (matches > 0) {
        state.counters["steps/match"] = frames / matches;
        state.counters["winRate"] = wins / matches;
    }
}
BENCHMARK(BM_BotMatch)->Arg(0)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BootToArrange(benchmark::State& state) {
    engine::Log::SetStderr(false);
    std::string error;
    for (auto _ : state) {
        SessionConfig c;
        c.dataDir = FORTMERGE_DATA_DIR;
        c.savePath = ":memory:";  // as the bot's matches
        Session s(c);
        if (!s.Boot(&error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        for (int i = 0; i < 600 && !game::GameManager::Instance(); ++i)
            s.Step();
        benchmark::DoNotOptimize(game::GameManager::Instance());
    }
    engine::Log::SetStderr(true);
}
BENCHMARK(BM_BootToArrange)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
