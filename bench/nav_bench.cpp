// Cost of one navigation step against the number of agents (spatial index vs. a pairwise scan),
// and of nearest-item queries through the index vs. a linear scan in registration order.
#include <cmath>
#include <cstdlib>
#include <new>
#include <optional>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/nav/nav_world.h"
#include "engine/nav/spatial_grid.h"

// Counts heap allocations while a measured loop runs, to show that steps do not allocate.
namespace {
long g_allocations = 0;
bool g_counting = false;
}  // namespace

// These replace the global pair, so malloc and free do match; the compiler cannot see that.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t n) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using engine::AgentId;
using engine::NavAgentParams;
using engine::NavMesh;
using engine::NavWorld;
using engine::NavWorldSettings;
using engine::SpatialGrid;

constexpr float kDt = 1.f / 60.f;

// A square field with four pillars, sized so the crowd density is the same for every count
// (about one agent per 4 square units) and the cost can be compared per agent.
struct Crowd {
    NavWorld world;
    std::vector<AgentId> ids;
    std::mt19937 rng{2024};
    float side;

    Crowd(int count, bool bruteForce)
        : world(MakeMesh(SideFor(count)), Settings(bruteForce)), side(SideFor(count)) {
        world.Reserve(count);
        std::uniform_real_distribution<float> radius(0.3f, 0.5f);
        const int perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        const float spacing = side / static_cast<float>(perRow);
        for (int i = 0; i < count; ++i) {
            NavAgentParams p;
            p.radius = radius(rng);
            p.speed = 3.5f;
            const glm::vec2 at((static_cast<float>(i % perRow) + 0.5f) * spacing,
                               (static_cast<float>(i / perRow) + 0.5f) * spacing);
            ids.push_back(world.AddAgent(at, p));
            world.SetDestination(ids.back(), RandomPoint());
        }
        for (int s = 0; s < 30; ++s)
            world.Step(kDt);  // get everyone moving
    }

    static float SideFor(int count) { return std::sqrt(4.f * static_cast<float>(count)); }
    static NavWorldSettings Settings(bool bruteForce) {
        NavWorldSettings s;
        s.bruteForceNeighbours = bruteForce;
        return s;
    }
    static NavMesh MakeMesh(float side) {
        std::vector<engine::NavPolygon> holes;
        for (float fx : {0.3f, 0.7f})
            for (float fy : {0.3f, 0.7f}) {
                const glm::vec2 c(fx * side, fy * side);
                const float h = 0.04f * side;
                holes.push_back({c + glm::vec2(-h, -h), c + glm::vec2(h, -h), c + glm::vec2(h, h),
                                 c + glm::vec2(-h, h)});
            }
        return NavMesh::Rectangle({0.f, 0.f}, {side, side}, holes);
    }
    glm::vec2 RandomPoint() {
        std::uniform_real_distribution<float> coord(0.5f, side - 0.5f);
        return {coord(rng), coord(rng)};
    }
    // Keeps the crowd busy: whoever has arrived gets a new goal.
    void Retarget() {
        for (AgentId id : ids)
            if (world.RemainingDistance(id) - world.StoppingDistance(id) < 0.5f)
                world.SetDestination(id, RandomPoint());
    }
};

void RunStep(benchmark::State& state, bool bruteForce) {
    Crowd crowd(static_cast<int>(state.range(0)), bruteForce);
    int steps = 0;
    long allocations = 0;
    for (auto _ : state) {
        g_allocations = 0;
        g_counting = true;
        crowd.world.Step(kDt);
        g_counting = false;
        allocations += g_allocations;
        if (++steps % 60 == 0) {
            state.PauseTiming();
            crowd.Retarget();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["agents"] = static_cast<double>(state.range(0));
    state.counters["allocs_per_step"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_NavStep(benchmark::State& state) {
    RunStep(state, false);
}
void BM_NavStepPairwiseBaseline(benchmark::State& state) {
    RunStep(state, true);
}

BENCHMARK(BM_NavStep)->Arg(1000)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NavStepPairwiseBaseline)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// Items on a 60 x 100 battlefield, with height 0 like units on the board. The filter keeps half
// of them, as "targetable" would.
struct Items {
    SpatialGrid grid{{0.f, 0.f}, {60.f, 100.f}, 2.f};
    std::vector<std::pair<int, glm::vec3>> inOrder;  // registration order, for the scan
    std::vector<glm::vec3> queries;

    explicit Items(int count) {
        std::mt19937 rng(77);
        std::uniform_real_distribution<float> x(0.f, 60.f), y(0.f, 100.f);
        grid.Reserve(count);
        for (int i = 0; i < count; ++i) {
            const glm::vec3 p(x(rng), y(rng), 0.f);
            grid.Insert(i, p);
            inOrder.emplace_back(i, p);
        }
        for (int i = 0; i < 1024; ++i)
            queries.emplace_back(x(rng), y(rng), 0.f);
    }
};

bool Targetable(int id) {
    return (id & 1) == 0;
}

void BM_GridNearest(benchmark::State& state) {
    Items items(static_cast<int>(state.range(0)));
    std::size_t q = 0;
    for (auto _ : state) {
        const auto hit = items.grid.Nearest(items.queries[q++ & 1023], Targetable);
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_LinearNearest(benchmark::State& state) {
    Items items(static_cast<int>(state.range(0)));
    std::size_t q = 0;
    for (auto _ : state) {
        const glm::vec3 at = items.queries[q++ & 1023];
        std::optional<int> best;
        float bestD = std::numeric_limits<float>::infinity();
        for (const auto& [id, p] : items.inOrder) {
            if (!Targetable(id)) continue;
            const float d = SpatialGrid::DistanceSq(at, p);
            if (d < bestD) {
                bestD = d;
                best = id;
            }
        }
        benchmark::DoNotOptimize(best);
    }
    state.SetItemsProcessed(state.iterations());
}

// Moving every item once, as a frame of unit movement does.
void BM_GridMoveAll(benchmark::State& state) {
    Items items(static_cast<int>(state.range(0)));
    float t = 0.f;
    for (auto _ : state) {
        t += 0.05f;
        for (const auto& [id, p] : items.inOrder)
            items.grid.Move(id, p + glm::vec3(std::sin(t + static_cast<float>(id)), 0.f, 0.f));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_GridNearest)->Arg(2000)->Arg(10000);
BENCHMARK(BM_LinearNearest)->Arg(2000)->Arg(10000);
BENCHMARK(BM_GridMoveAll)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
