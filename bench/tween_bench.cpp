// Cost of one tween step against the number of running tweens: plain values, transforms, and
// tweens driven by sequences. "per_tween" is the time of one step divided by the tween count.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/tween/tween_system.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

void Report(benchmark::State& state, int tweens) {
    state.SetItemsProcessed(state.iterations() * tweens);
    state.counters["per_tween"] = benchmark::Counter(
        tweens, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_StepFloatTweens(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Runtime rt;
    auto* tweens = rt.AddSystem(std::make_unique<TweenSystem>());
    std::vector<float> values(n, 0.0f);
    for (int i = 0; i < n; ++i)
        tweens->To(&values[i], 1.0f, 0.5f + 0.001f * i)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
    tweens->Update(kDt, kDt);  // every tween started
    for (auto _ : state) {
        tweens->Update(kDt, kDt);
        benchmark::DoNotOptimize(values.data());
    }
    Report(state, n);
}
BENCHMARK(BM_StepFloatTweens)->Arg(1000)->Arg(10000);

void BM_StepTransformTweens(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Runtime rt;
    auto* tweens = rt.AddSystem(std::make_unique<TweenSystem>());
    for (int i = 0; i < n; ++i) {
        GameObject* go = CreateObject("t");
        if (i % 2 == 0)
            tweens->LocalMove(go->transform(), {1.0f, 2.0f, 0.0f}, 0.7f)
                .SetEase(Ease::OutBack)
                .SetLoops(-1, LoopType::Yoyo);
        else
            tweens->Scale(go->transform(), 1.2f, 0.4f).SetLoops(-1, LoopType::Restart);
    }
    tweens->Update(kDt, kDt);
    for (auto _ : state)
        tweens->Update(kDt, kDt);
    Report(state, n);
}
BENCHMARK(BM_StepTransformTweens)->Arg(1000)->Arg(10000);

// Each sequence drives four tweens (two appended, one joined, one after an interval).
void BM_StepSequencedTweens(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Runtime rt;
    auto* tweens = rt.AddSystem(std::make_unique<TweenSystem>());
    std::vector<float> values(n, 0.0f);
    for (int i = 0; i + 3 < n; i += 4) {
        tweens->NewSequence()
            .Append(tweens->To(&values[i], 1.0f, 0.3f))
            .Join(tweens->To(&values[i + 1], 1.0f, 0.3f))
            .Append(tweens->To(&values[i + 2], 1.0f, 0.3f))
            .AppendInterval(0.1f)
            .Append(tweens->To(&values[i + 3], 1.0f, 0.3f))
            .SetLoops(-1, LoopType::Yoyo);
    }
    tweens->Update(kDt, kDt);
    for (auto _ : state) {
        tweens->Update(kDt, kDt);
        benchmark::DoNotOptimize(values.data());
    }
    Report(state, n);
}
BENCHMARK(BM_StepSequencedTweens)->Arg(10000);

// The whole frame with tweens as its only work, to see the system inside Runtime::Step.
void BM_RuntimeStepWithTweens(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Runtime rt;
    auto* tweens = rt.AddSystem(std::make_unique<TweenSystem>());
    std::vector<float> values(n, 0.0f);
    for (int i = 0; i < n; ++i)
        tweens->To(&values[i], 1.0f, 0.5f).SetLoops(-1, LoopType::Yoyo);
    rt.Step();
    for (auto _ : state)
        rt.Step();
    Report(state, n);
}
BENCHMARK(BM_RuntimeStepWithTweens)->Arg(10000);

}  // namespace
