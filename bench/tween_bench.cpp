// Per-tween cost of the tween update beside a hand-written ease-and-lerp loop over the same
// values, at 1k, 8k and 64k running float tweens (second argument: 0 Linear, 1 OutQuad).
// Goal: float tweens within 1.5x of the hand loop, and a flat cost per item as the count grows.
// On a shared machine compare medians of interleaved runs:
//   tween_bench --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
//               --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "platform/app/World.h"
#include "platform/tween/Tweens.h"

namespace {

constexpr float kStep = 1.0f / 120.0f;
constexpr float kForever = 1.0e6f;  // no tween ends during a run

engine::Ease EaseOf(const benchmark::State& state) {
  return state.range(1) == 0 ? engine::Ease::Linear : engine::Ease::OutQuad;
}

void Args(benchmark::internal::Benchmark* b) {
  for (const int count : {1 << 10, 1 << 13, 1 << 16})
    for (const int ease : {0, 1}) b->Args({count, ease});
}

// What a game would write by hand for one fixed ease: time, progress, ease, lerp, store.
struct HandTween {
  float from;
  float to;
  float elapsed;
  float duration;
  float* value;
};

template <bool kOutQuad>
void RunHandLoop(benchmark::State& state, std::vector<HandTween>& tweens) {
  for (auto _ : state) {
    for (HandTween& h : tweens) {
      h.elapsed += kStep;
      const float t = std::min(h.elapsed / h.duration, 1.0f);
      const float e = kOutQuad ? t * (2.0f - t) : t;
      *h.value = h.from * (1.0f - e) + h.to * e;
    }
    benchmark::ClobberMemory();
  }
}

void BM_HandLoop(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  std::vector<float> values(count, 0.0f);
  std::vector<HandTween> tweens(count);
  for (std::size_t i = 0; i < count; ++i) tweens[i] = {0.0f, 1.0f + static_cast<float>(i), 0.0f, kForever, &values[i]};
  if (state.range(1) == 0) {
    RunHandLoop<false>(state, tweens);
  } else {
    RunHandLoop<true>(state, tweens);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class Make>
void RunTweens(benchmark::State& state, Make make) {
  const engine::World world;  // a fresh tween pool
  const auto count = static_cast<std::size_t>(state.range(0));
  std::vector<float> values(count, 0.0f);
  for (std::size_t i = 0; i < count; ++i) make(values[i], 1.0f + static_cast<float>(i)).SetEase(EaseOf(state));
  engine::Tweens::Update(engine::UpdateKind::Normal, kStep, kStep);  // they start: start values read
  for (auto _ : state) {
    engine::Tweens::Update(engine::UpdateKind::Normal, kStep, kStep);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The common case: a float in memory.
void BM_FloatTweens(benchmark::State& state) {
  RunTweens(state, [](float& value, float end) { return engine::Tweens::To(value, end, kForever); });
}

// The same through a getter and a setter.
void BM_FloatSetterTweens(benchmark::State& state) {
  RunTweens(state, [](float& value, float end) {
    float* p = &value;
    return engine::Tweens::To([p] { return *p; }, [p](float v) { *p = v; }, end, kForever);
  });
}

BENCHMARK(BM_HandLoop)->Apply(Args);
BENCHMARK(BM_FloatTweens)->Apply(Args);
BENCHMARK(BM_FloatSetterTweens)->Apply(Args);

}  // namespace

BENCHMARK_MAIN();
