// Heap allocations per logic step in whole matches played headless by the greedy bot. Every
// operator new of this program is counted, and every block of the object arena; two probe systems
// read the count at the start of a step (before every other system) and at its end (after every
// other late system), so the bot's own work between steps is left out. Steps while the troops fight
// are the steady state. Counters: the median per fighting step, how many fighting steps allocate
// nothing, and the same median over every step of the match.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object_arena.h"
#include "engine/core/runtime.h"
#include "engine/setup/standard_systems.h"
#include "game/match/game_manager.h"
#include "game/runner/greedy_bot.h"

// The replaced operators pair malloc with free; GCC cannot see that across inlining.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
thread_local uint64_t tAllocations = 0;
// Objects and components come from the object arena, not operator new: its blocks count too.
uint64_t Allocations() {
    return tAllocations + engine::detail::ArenaStatsNow().served;
}
}  // namespace

void* operator new(std::size_t n) {
    ++tAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    ++tAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++tAllocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    ++tAllocations;
    return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace game::runner;

struct StepLog {
    uint64_t startCount = 0;
    bool fighting = false;
    std::vector<uint64_t> fight, all;
    StepLog() {
        fight.reserve(1 << 16);
        all.reserve(1 << 16);
    }
};

class StepStart final : public engine::System {
  public:
    explicit StepStart(StepLog& log) : log_(log) {}
    int Order() const override { return INT_MIN; }
    void Tick(engine::Runtime&, engine::SystemStage stage) override {
        if (stage != engine::SystemStage::PreUpdate) return;
        const game::GameManager* gm = game::GameManager::Instance();
        log_.fighting = gm && gm->fight && !gm->gameOver;
        log_.startCount = Allocations();
    }

  private:
    StepLog& log_;
};

class StepEnd final : public engine::System {
  public:
    explicit StepEnd(StepLog& log) : log_(log) {}
    int Order() const override { return INT_MAX; }
    void Tick(engine::Runtime&, engine::SystemStage stage) override {
        if (stage != engine::SystemStage::Late) return;
        const uint64_t n = Allocations() - log_.startCount;
        if (log_.all.size() < log_.all.capacity()) log_.all.push_back(n);
        if (log_.fighting && log_.fight.size() < log_.fight.capacity()) log_.fight.push_back(n);
    }

  private:
    StepLog& log_;
};

double Median(std::vector<uint64_t> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return static_cast<double>(v[v.size() / 2]);
}

void BM_AllocationsPerStep(benchmark::State& state) {
    engine::Log::SetStderr(false);
    StepLog log;
    uint64_t seed = 1;
    for (auto _ : state) {
        BotMatchConfig c;
        c.dataDir = FORTMERGE_DATA_DIR;
        c.level = static_cast<int>(state.range(0));
        c.seed = seed++;
        c.installSystems = [&log](engine::Runtime& rt) {
            engine::InstallHeadlessSystems(rt);  // as the bot's own matches
            rt.AddSystem(std::make_unique<StepStart>(log));
            rt.AddSystem(std::make_unique<StepEnd>(log));
        };
        const BotMatchResult r = PlayGreedyMatch(c);
        if (r.result == "error") {
            state.SkipWithError(r.error.c_str());
            break;
        }
    }
    engine::Log::SetStderr(true);
    const auto zero = std::count(log.fight.begin(), log.fight.end(), uint64_t(0));
    state.counters["allocs/fightStep"] = Median(log.fight);
    state.counters["fightSteps"] = static_cast<double>(log.fight.size());
    state.counters["zeroAllocFightSteps"] = static_cast<double>(zero);
    state.counters["allocs/step"] = Median(log.all);
    state.counters["maxAllocs/fightStep"] =
        log.fight.empty()
            ? 0.0
            : static_cast<double>(*std::max_element(log.fight.begin(), log.fight.end()));
}
BENCHMARK(BM_AllocationsPerStep)
    ->Arg(0)
    ->Arg(10)
    ->Arg(19)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
