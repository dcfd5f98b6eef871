// Navigation: the crowd update through the engine beside a bare crowd update of the same agents
// on the same mesh, in the same run, at two crowd sizes; and the main-thread cost of rebuilding
// the surface after hiding one floor piece of a 60 × 60 m level.
#include <DetourCrowd.h>
#include <benchmark/benchmark.h>

#include <time.h>

#include <vector>

#include "platform/app/World.h"
#include "platform/nav/NavDetourAccess.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavWalkable.h"
#include "platform/nav/NavigationWorld.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLegFrames = 240;  // agents turn round every 4 s
constexpr float kLeg = 6.0f;

// Times are the thread's own processor time: on a busy machine, wall time would also count the
// moments the thread waits for a core.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Floor pieces of 4 × 4 m, `columns` along x and `rows` along z, centred on the origin, their
// tops at y = 0.
std::vector<SceneObject*> BuildLevel(Scene& scene, int columns, int rows) {
  std::vector<SceneObject*> pieces;
  for (int x = 0; x < columns; ++x)
    for (int z = 0; z < rows; ++z) {
      SceneObject& piece = scene.CreateObject("piece");
      piece.node().SetPosition(
          Vec3(2.0f * static_cast<float>(2 * x - columns + 1), -0.1f, 2.0f * static_cast<float>(2 * z - rows + 1)));
      piece.AddComponent<NavWalkable>().SetBox(Vec3(0.0f), Vec3(4.0f, 0.2f, 4.0f));
      pieces.push_back(&piece);
    }
  return pieces;
}

// Agents walk in squads of 20 (4 × 5, 2 m apart), five squads to a row, squads farther apart
// than an agent looks for neighbours and walls. Every agent sees the same crowd around it at
// any crowd size, so the cost per agent shows what the crowd size alone does.
constexpr int kSquad = 20;
Vec3 Home(int i) {
  const int squad = i / kSquad;
  const int member = i % kSquad;
  return Vec3(-26.0f + 13.0f * static_cast<float>(squad % 5) + 2.0f * static_cast<float>(member % 4), 0.0f,
              -40.0f + 21.0f * static_cast<float>(squad / 5) + 2.0f * static_cast<float>(member / 4));
}

Vec3 Goal(int i, int leg) { return Home(i) + Vec3(0.0f, 0.0f, leg % 2 == 0 ? kLeg : 0.0f); }
// An 80 × 96 m level with `count` agents at home.
struct CrowdScene {
  explicit CrowdScene(int count, int columns = 20, int rows = 24) {
    NavSettings settings = world.navigation().settings();
    settings.initialAgentCapacity = count;
    world.navigation().SetSettings(settings);
    pieces = BuildLevel(world.scene(), columns, rows);
    world.navigation().Build();
    for (int i = 0; i < count; ++i) {
      SceneObject& object = world.scene().CreateObject("agent");
      object.node().SetPosition(Home(i));
      agents.push_back(&object.AddComponent<NavMeshAgent>());
    }
  }
  void Aim(int leg) {
    for (std::size_t i = 0; i < agents.size(); ++i) agents[i]->SetDestination(Goal(static_cast<int>(i), leg));
  }

  World world;
  std::vector<SceneObject*> pieces;
  std::vector<NavMeshAgent*> agents;
};

// A bare crowd with the engine crowd's settings, agents and places, on the engine's mesh.
struct RawCrowd {
  explicit RawCrowd(CrowdScene& scene) : crowd(dtAllocCrowd()) {
    dtCrowd& engineCrowd = DetourCrowd(scene.world.navigation());
    crowd->init(engineCrowd.getAgentCount(), scene.world.navigation().settings().agentRadius,
                &DetourNavMesh(scene.world.navigation()));
    crowd->setObstacleAvoidanceParams(0, engineCrowd.getObstacleAvoidanceParams(0));
    for (std::size_t i = 0; i < scene.agents.size(); ++i) {
      const dtCrowdAgent* member = engineCrowd.getAgent(static_cast<int>(i));
      crowd->addAgent(member->npos, &member->params);
    }
  }
  ~RawCrowd() { dtFreeCrowd(crowd); }
  void Aim(int count, int leg) {
    const dtNavMeshQuery* query = crowd->getNavMeshQuery();
    const float extents[3] = {4.0f, 4.0f, 4.0f};
    for (int i = 0; i < count; ++i) {
      const Vec3 goal = Goal(i, leg);
      dtPolyRef ref = 0;
      float nearest[3];
      query->findNearestPoly(&goal.x, extents, crowd->getFilter(0), &ref, nearest);
      crowd->requestMoveTarget(i, ref, nearest);
    }
  }

  dtCrowd* crowd;
};

// Each iteration runs one frame of the engine's crowd and one of the bare crowd, interleaved so
// that both see the same machine state; the reported time is the engine's.
void BM_CrowdUpdate(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  CrowdScene scene(count);
  RawCrowd raw(scene);
  scene.Aim(0);
  raw.Aim(count, 0);
  for (int i = 0; i < 60; ++i) {  // warm-up: paths found, agents under way
    scene.world.navigation().Update(kFrame);
    raw.crowd->update(kFrame, nullptr);
  }
  double engineTime = 0.0;
  double rawTime = 0.0;
  int frame = 0;
  const std::uint64_t allocationsBefore = allocation_counter::Count();
  for (auto _ : state) {
    if (++frame % kLegFrames == 0) {
      scene.Aim(frame / kLegFrames);
      raw.Aim(count, frame / kLegFrames);
    }
    const double start = ThreadSeconds();
    scene.world.navigation().Update(kFrame);
    const double middle = ThreadSeconds();
    raw.crowd->update(kFrame, nullptr);
    const double end = ThreadSeconds();
    engineTime += middle - start;
    rawTime += end - middle;
    state.SetIterationTime(middle - start);
  }
  const double frames = static_cast<double>(state.iterations());
  const std::uint64_t allocations = allocation_counter::Count() - allocationsBefore;
  state.counters["engine_us"] = engineTime / frames * 1e6;
  state.counters["raw_us"] = rawTime / frames * 1e6;
  state.counters["engine_vs_raw"] = engineTime / rawTime;
  // Per agent: equal at both sizes when the cost grows linearly with the crowd.
  state.counters["engine_ns_per_agent"] = engineTime / frames / count * 1e9;
  state.counters["raw_ns_per_agent"] = rawTime / frames / count * 1e9;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
}
BENCHMARK(BM_CrowdUpdate)->Arg(100)->Arg(400)->Iterations(1200)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A 60 × 60 m level with 100 agents walking; each iteration hides a piece near the middle and
// rebuilds (the timed part), then shows it again and rebuilds (reported as restore_ms).
void BM_RebuildAfterHidingAFloorPiece(benchmark::State& state) {
  CrowdScene scene(100, 15, 15);
  scene.Aim(0);
  scene.world.StepFrames(30, kFrame);
  SceneObject& piece = *scene.pieces[7 * 15 + 7];
  NavigationWorld& navigation = scene.world.navigation();
  double restoreTime = 0.0;
  int tiles = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    piece.SetActive(false);
    navigation.Rebuild();
    const double middle = ThreadSeconds();
    tiles = navigation.lastBuiltTiles();
    piece.SetActive(true);
    navigation.Rebuild();
    const double end = ThreadSeconds();
    state.SetIterationTime(middle - start);
    restoreTime += end - middle;
  }
  state.counters["tiles"] = tiles;
  state.counters["of_tiles"] = navigation.tileCount();
  state.counters["restore_ms"] = restoreTime / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(BM_RebuildAfterHidingAFloorPiece)->UseManualTime()->Unit(benchmark::kMillisecond);

// For scale: the whole 60 × 60 m level from scratch.
void BM_FullBuild(benchmark::State& state) {
  World world;
  BuildLevel(world.scene(), 15, 15);
  for (auto _ : state) world.navigation().Build();
  state.counters["tiles"] = world.navigation().tileCount();
}
BENCHMARK(BM_FullBuild)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
