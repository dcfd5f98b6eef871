// Cost of resuming a timed routine, beside a plain std::function call doing the same work, and
// the allocations a routine makes per wait once running.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "platform/app/World.h"
#include "platform/core/Time.h"
#include "platform/routine/Routine.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {
// An empty component, there because routines are started on a component.
struct Host : Component {};

// Never finishes: each resume runs from one co_await round to the next and adds one. The counter
// must stay valid for as long as the routine can be resumed, so callers size their vector first
// and never grow it.
Routine CountFrames(int* counter) {
  for (;;) {
    ++*counter;
    co_await NextFrame{};
  }
}

// The wait comes by pointer so that all routines share one object, and no new one is built per
// round. It must outlive their last resume.
Routine CountWaits(int* counter, const WaitForSeconds* wait) {
  for (;;) {
    ++*counter;
    co_await *wait;
  }
}

// Moves the frame count on without a world step. The routine loop and the baseline both call it,
// so its cost is in both figures.
void NextFrameTick() { ++Time::Clock().frameCount; }

void BM_RoutineResume(benchmark::State& state) {
  World world;
  Host& host = world.scene().CreateObject("host").AddComponent<Host>();
  const int count = static_cast<int>(state.range(0));
  std::vector<int> counters(static_cast<std::size_t>(count));
  for (int& c : counters) host.StartRoutine(CountFrames(&c));
  for (auto _ : state) {
    NextFrameTick();
    RoutineScheduler::Resume();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RoutineResume)->Arg(1000)->Arg(10000);

void BM_FunctionCallBaseline(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<int> counters(static_cast<std::size_t>(count));
  std::vector<std::function<void()>> calls;
  // Each call holds a reference to its own vector element, matching the pointer a routine gets.
  // The vector must not be resized afterwards.
  for (int& c : counters) calls.emplace_back([&c] { ++c; });
  for (auto _ : state) {
    NextFrameTick();
    for (auto& call : calls) call();
    // Makes the compiler treat the counters as read, so it can't drop or merge the increments.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FunctionCallBaseline)->Arg(1000)->Arg(10000);

// Routines that wait on a cached timed wait, stepped through the world: allocations per wait.
void BM_AllocationsPerWait(benchmark::State& state) {
  World world;
  Host& host = world.scene().CreateObject("host").AddComponent<Host>();
  const WaitForSeconds wait(0.05f);
  std::vector<int> counters(1000);
  for (int& c : counters) host.StartRoutine(CountWaits(&c, &wait));
  // 120 steps are two seconds of game time, many times the 0.05 s wait, so every routine has been
  // through its wait repeatedly before counting starts.
  world.StepFrames(120, 1.0f / 60.0f);  // warm-up
  int waitsBefore = 0;
  for (int c : counters) waitsBefore += c;
  const std::uint64_t before = allocation_counter::Count();
  for (auto _ : state) world.Step(1.0f / 60.0f);
  const std::uint64_t allocations = allocation_counter::Count() - before;
  // Starts at minus the warm-up total, so adding the final counters leaves only the waits of the
  // measured loop: 40000 before and 240000 after gives 200000.
  int waits = -waitsBefore;
  for (int c : counters) waits += c;
  state.counters["waits"] = waits;
  state.counters["allocations_per_wait"] = waits > 0 ? static_cast<double>(allocations) / waits : 0.0;
}
BENCHMARK(BM_AllocationsPerWait)->Iterations(600);
}  // namespace

BENCHMARK_MAIN();
