// Cost of the frame loop's core work: components updated and routines resumed per step.
#include <benchmark/benchmark.h>

#include "engine/core/routine.h"
#include "engine/core/runtime.h"

using namespace engine;

namespace {

// Times Runtime::Step on a scene that holds one kind of load at a time: components with a tiny
// Update, coroutines that wake on each frame, or coroutines that sit in a timed wait. SetUpScene
// loads an empty scene and steps once before the benchmark asks for activeScene(). The load is
// then added outside the timed loop, so creating it is not measured.
struct Spinner : Component {
    float angle = 0;
    void Update() override { angle += 0.01f; }
};

Routine Forever(int* ticks) {
    for (;;) {
        co_await NextFrame();
        ++*ticks;
    }
}

Routine Sleeper() {
    for (;;)
        co_await WaitSeconds(0.5);
}

void SetUpScene(Runtime& rt) {
    rt.scenes.Register(0, "Bench", [](Scene&) {});
    rt.scenes.LoadScene(0);
    rt.Step();
}

void BM_ComponentsUpdated(benchmark::State& state) {
    Runtime rt;
    SetUpScene(rt);
    for (int i = 0; i < state.range(0); ++i)
        rt.scenes.activeScene()->CreateObject("S")->AddComponent<Spinner>();
    for (auto _ : state)
        rt.Step();
    // Items are components times steps, so the rate reads per component: 1,000 spinners over 200
    // iterations count as 200,000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ComponentsUpdated)->Arg(1000)->Arg(10000);

void BM_RoutinesResumedEveryFrame(benchmark::State& state) {
    Runtime rt;
    SetUpScene(rt);
    int ticks = 0;
    for (int i = 0; i < state.range(0); ++i)
        StartSceneRoutine(rt.scenes.activeScene(), Forever(&ticks));
    for (auto _ : state)
        rt.Step();
    benchmark::DoNotOptimize(ticks);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RoutinesResumedEveryFrame)->Arg(1000)->Arg(10000);

void BM_RoutinesWaiting(benchmark::State& state) {
    Runtime rt;
    SetUpScene(rt);
    for (int i = 0; i < state.range(0); ++i)
        StartSceneRoutine(rt.scenes.activeScene(), Sleeper());
    for (auto _ : state)
        rt.Step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RoutinesWaiting)->Arg(10000);

}  // namespace
