// The floors that give way, on the shipped levels: the main-thread time of the walkable-surface
// rebuild when level four's glass pane breaks and when level five's bridge opens, with the level
// played for a while first so that its first enemies are on the surface and the crowd re-plans
// them. Each iteration removes the floor piece and rebuilds (the timed part), then puts it back
// and rebuilds again (restore_ms). Counters: the tiles rebuilt of the surface's tiles, and the
// agents on it. Goal: 5 ms or less each way.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <memory>
#include <string>

#include "GameTypes.h"
#include "defense/Bridge.h"
#include "defense/Glass.h"
#include "defense/NavMeshBaker.h"
#include "framework/BoolPrefs.h"
#include "framework/GameIdentity.h"
#include "framework/GameLayers.h"
#include "framework/GameStatics.h"
#include "framework/LevelController.h"
#include "framework/PlayerPrefsKey.h"
#include "framework/Singleton.h"
#include "platform/app/EngineTypes.h"
#include "platform/app/World.h"
#include "platform/core/Log.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kPlayedSeconds = 25.0f;  // the first wave is over the fence by then

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The shipped game with its store in a folder of its own, at the level `index`, played a while.
struct ShippedLevel {
  explicit ShippedLevel(int index) {
    unsetenv("BASTION_ASSET_DIR");  // the shipped assets
    char folder[] = "/tmp/bastion-bench-XXXXXX";
    if (::mkdtemp(folder)) data = folder;
    DataFolder::SetOverride(data);
    Prefs::Close();
    reflect::AssetDatabase::Reset();
    reflect::RegisterEngineTypes();
    RegisterGameTypes();
    KORVEL::GameStatics::Reset();
    reflect::ReadError fault;
    if (!KORVEL::GameLayers::Register(fault)) Log::Error(fault.Text());
    KORVEL::Singleton<>::SetQuitting(false);
    world = std::make_unique<World>();
    reflect::LoadAllSceneFiles(*world);
    Prefs::SetInt(KORVEL::PlayerPrefsKey::LevelIndex, index);
    KORVEL::BoolPrefs::Set(KORVEL::PlayerPrefsKey::IsFirstTime, false);
    loaded = world->LoadSceneNow("Game");
    if (loaded) world->StepSeconds(kPlayedSeconds, kFrame);
  }
  ~ShippedLevel() {
    world.reset();
    Prefs::Close();
    DataFolder::Reset();
    std::error_code ignored;
    if (!data.empty()) std::filesystem::remove_all(data, ignored);
  }
  template <class T>
  T* Find() {
    return loaded ? world->scene().FindObjectOfType<T>() : nullptr;
  }

  std::string data;
  std::unique_ptr<World> world;
  bool loaded = false;
};

void Measure(benchmark::State& state, ShippedLevel& level, NavMeshBaker& baker, SceneObject& piece) {
  NavigationWorld& navigation = level.world->navigation();
  double restoreTime = 0.0;
  int tiles = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    baker.RemoveAndBake(&piece);
    const double middle = ThreadSeconds();
    tiles = baker.lastBuiltTiles();
    baker.BakeSurface(&piece);
    const double end = ThreadSeconds();
    state.SetIterationTime(middle - start);
    restoreTime += end - middle;
  }
  state.counters["tiles"] = tiles;
  state.counters["of_tiles"] = navigation.tileCount();
  state.counters["agents"] = navigation.crowd().agentCount();
  state.counters["restore_ms"] = restoreTime / static_cast<double>(state.iterations()) * 1e3;
}

void BM_GlassBreakRebuild(benchmark::State& state) {
  ShippedLevel level(3);
  Glass* glass = level.Find<Glass>();
  if (!glass || !glass->_NavMeshBaker || !glass->surface) return state.SkipWithError("level four has no glass pane");
  Measure(state, level, *glass->_NavMeshBaker, *glass->surface);
}
BENCHMARK(BM_GlassBreakRebuild)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BridgeOpenRebuild(benchmark::State& state) {
  ShippedLevel level(4);
  Bridge* bridge = level.Find<Bridge>();
  if (!bridge || !bridge->_NavMeshBaker || !bridge->surface) return state.SkipWithError("level five has no bridge");
  Measure(state, level, *bridge->_NavMeshBaker, *bridge->surface);
}
BENCHMARK(BM_BridgeOpenRebuild)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
