// Allocations per frame of steady play: a scene with 1,000 running tweens (half looping, half
// restarted from their completion callback as the game's repeating behaviours do) and 1,000
// routines waiting on the shared wait cache, counted after warm-up through the replaced global
// operator new.
#include <benchmark/benchmark.h>

#include <vector>

#include "framework/Extentions.h"
#include "platform/app/World.h"
#include "platform/routine/Routine.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {
constexpr int kTweens = 1000;
constexpr int kRoutines = 1000;
constexpr float kFrame = 1.0f / 120.0f;

struct Walker : Component {
  int steps = 0;
  float pace = 0.25f;
  void OnStart() override { StartRoutine(Walk()); }
  Routine Walk() {
    for (;;) {
      ++steps;
      co_await KORVEL::Extentions::WaitFor(pace);
    }
  }
};

struct Bouncer : Component {
  bool up = false;
  void OnStart() override { Next(); }
  void Next() {
    up = !up;
    Tweens::MoveY(node(), up ? 1.0f : 0.0f, 0.3f).SetId(GetInstanceID()).OnComplete([this] { Next(); });
  }
};

void BuildScene(World& world) {
  Scene& scene = world.scene();
  for (int i = 0; i < kTweens / 2; ++i) {
    SceneObject& object = scene.CreateObject("looper");
    Tweens::Move(object.node(), Vec3(static_cast<float>(i), 1.0f, 0.0f), 0.5f).SetLoops(-1, LoopType::Yoyo);
  }
  for (int i = 0; i < kTweens / 2; ++i) scene.CreateObject("bouncer").AddComponent<Bouncer>();
  for (int i = 0; i < kRoutines; ++i) {
    Walker& walker = scene.CreateObject("walker").AddComponent<Walker>();
    walker.pace = 0.1f + 0.05f * static_cast<float>(i % 8);
  }
}

void BM_SteadyFrameAllocations(benchmark::State& state) {
  World world;
  BuildScene(world);
  world.StepFrames(240, kFrame);  // warm-up: pools, wait cache and frame chunks fill up
  const std::uint64_t before = allocation_counter::Count();
  std::int64_t frames = 0;
  for (auto _ : state) {
    world.Step(kFrame);
    ++frames;
  }
  const std::uint64_t allocations = allocation_counter::Count() - before;
  state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["running_tweens"] = static_cast<double>(Tweens::Count());
  state.counters["scheduled_routines"] = static_cast<double>(RoutineScheduler::ScheduledCount());
  Tweens::Reset();
}
BENCHMARK(BM_SteadyFrameAllocations)->Iterations(2000)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
