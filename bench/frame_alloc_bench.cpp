// Allocations per frame of steady play, counted after warm-up through the replaced global
// operator new:
// - a scene with 1,000 running tweens (half looping, half restarted from their completion
//   callback as the game's repeating behaviours do) and 1,000 routines waiting on the shared
//   wait cache;
// - the defense as it is played, built in code from the shipped prefabs: a floor, the player, a
//   cannon fed with bombs from the bomb pool by a carrier that walks into its delivery zone every
//   few seconds, and the wave manager spawning the first level's waves at the foot of the wall.
//   The enemies climb, drop over the top and chase the player; the cannon's bombs blast them into
//   ragdolls that get up from the floor and walk on; a fall zone in front of the player takes
//   them out of the level, which pays and lets the next wave come.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "defense/ActiveRD.h"
#include "defense/BoundUtil.h"
#include "defense/Canon.h"
#include "defense/Enemy.h"
#include "defense/WaveManager.h"
#include "defense/Waves.h"
#include "economy/UIManager.h"
#include "framework/Extentions.h"
#include "framework/GameIdentity.h"
#include "framework/GameLayers.h"
#include "framework/LevelController.h"
#include "framework/Singleton.h"
#include "platform/app/EngineTypes.h"
#include "platform/app/World.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/nav/NavWalkable.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/Instantiate.h"
#include "platform/reflect/Type.h"
#include "platform/render/ParticleEffect.h"
#include "platform/routine/Routine.h"
#include "platform/storage/DataFolder.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "player/Collectible.h"
#include "player/PoolManager.h"
#include "player/Stacker.h"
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
}
BENCHMARK(BM_SteadyFrameAllocations)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// ---- The defense ----------------------------------------------------------------------------------

constexpr float kDefenseFrame = 1.0f / 60.0f;
constexpr float kYardHalfSize = 30.0f;
constexpr float kWallX = 12.0f;  // the foot of the wall, where the enemies spawn facing -x
constexpr float kPlayerX = -9.0f;
// The fall zone's middle this far in front of the player (towards the wall), clear of the
// player itself: a player standing in it would be fallen, and nobody chases a fallen player.
constexpr float kFallZoneAhead = 3.5f;
constexpr float kCannonHeight = 0.8f;  // the cannon's root above the floor
constexpr int kCarriedBombs = 4;
constexpr float kFeedInterval = 2.0f;

void RegisterTypes() {
  unsetenv("BASTION_ASSET_DIR");  // the shipped assets
  reflect::AssetDatabase::Reset();
  reflect::RegisterEngineTypes();
  RegisterGameTypes();
  engine::DataFolder::SetIdentity(KORVEL::GameIdentity());  // what loaded scenes store goes where the game's would
  reflect::ReadError fault;
  if (!KORVEL::GameLayers::Register(fault)) Log::Error(fault.Text());
  KORVEL::Singleton<>::SetQuitting(false);
}

SceneObject& StaticBox(Scene& scene, const char* tag, const Vec3& at, const Vec3& size, bool trigger) {
  SceneObject& box = scene.CreateObject(tag);
  box.SetTag(tag);
  box.node().SetPosition(at);
  BoxCollider& collider = box.AddComponent<BoxCollider>();
  collider.SetSize(size);
  collider.SetIsTrigger(trigger);
  return box;
}

// Stands in for the player carrying bombs from the shelf: it leaves the cannon's delivery zone,
// takes bombs from the bomb pool and walks back in, every kFeedInterval seconds.
struct BombCarrier : Component {
  Vec3 delivery{0.0f};
  Vec3 shelf{0.0f};
  Stacker* stacker = nullptr;
  void OnStart() override { StartRoutine(Feed()); }
  Routine Feed() {
    for (;;) {
      node().SetPosition(shelf);
      co_await KORVEL::Extentions::WaitFor(0.1f);
      PoolManager* pools = PoolManager::Instance();
      while (pools && static_cast<int>(stacker->_collectibles.size()) < kCarriedBombs) {
        Collectible* bomb = pools->bomb.ObjectPool.Get();
        if (!bomb) break;
        stacker->AddToStack(*bomb);
      }
      co_await KORVEL::Extentions::WaitFor(0.5f);
      node().SetPosition(delivery);
      co_await KORVEL::Extentions::WaitFor(kFeedInterval);
    }
  }
};

// Every copy of a prefab runs its start at once when it is built outside a frame, so the services
// come first, and the templates and the cannon are built under a hidden holder and set up there.
struct DefenseScene {
  DefenseScene() {
    Scene& scene = world.scene();
    LevelController::LevelIndex = 0;
    SceneObject& ground = StaticBox(scene, "Ground", Vec3(0.0f, -0.5f, 0.0f),
                                    Vec3(2.0f * kYardHalfSize, 1.0f, 2.0f * kYardHalfSize), false);
    ground.AddComponent<NavWalkable>().SetBox(Vec3(0.0f), Vec3(2.0f * kYardHalfSize, 1.0f, 2.0f * kYardHalfSize));
    world.navigation().Build();
    // The top of the wall, which the rising hips reach; a fall zone across the yard in front of
    // the player, and one below the level for bodies thrown off the yard.
    StaticBox(scene, "Climb", Vec3(kWallX, 3.0f, 0.0f), Vec3(1.0f, 1.0f, 20.0f), true);
    StaticBox(scene, "Fall", Vec3(kPlayerX + kFallZoneAhead, 1.0f, 0.0f), Vec3(4.0f, 2.0f, 2.0f * kYardHalfSize), true);
    StaticBox(scene, "Fall", Vec3(0.0f, -20.0f, 0.0f), Vec3(200.0f, 2.0f, 200.0f), true);

    BuildWaves(scene);
    BuildServices(scene);
    // The player stands where the enemies head for, its controls off until the game starts, as at
    // level load.
    if (SceneObject* player = Instantiate("player/Player")) player->node().SetPosition(Vec3(kPlayerX, 0.0f, 0.0f));
    holder = &scene.CreateObject("Templates");
    holder->SetActive(false);
    BuildTemplates();
    BuildCannon(scene);
  }

  SceneObject* HiddenTemplate(const char* prefab) { return Instantiate(prefab, &holder->node()); }

  void BuildWaves(Scene& scene) {
    SceneObject& area = scene.CreateObject("SpawnArea");
    area.node().SetPosition(Vec3(kWallX, 0.0f, 0.0f));
    area.node().SetRotation(LookRotation(-axis::right, axis::up));
    BoundUtil& bounds = area.AddComponent<BoundUtil>();
    bounds.size = Vec2(12.0f, 0.0f);
    waves = &scene.CreateObject("WaveManager").AddComponent<WaveManager>();
    LevelWave level;
    for (int i = 1; i <= 5; ++i) {
      const std::string path = "waves/Level1Wave" + std::to_string(i) + ".asset.json";
      level._Waves.emplace_back(reflect::AssetDatabase::Load<Waves>(path));
    }
    waves->_LevelWaves.push_back(level);
    waves->initialSpawns.emplace_back(&bounds);
    waves->spawnEnemy = true;
  }

  void BuildServices(Scene& scene) {
    pools = &scene.CreateObject("Pools").AddComponent<PoolManager>();
    SceneObject& counter = scene.CreateObject("Counter");
    SceneObject& icon = scene.CreateObject("MoneyIcon", &counter.node());
    wallet = &scene.CreateObject("Wallet").AddComponent<UIManager>();
    // The counter icon the pickups fly to, set as the level file sets it.
    for (const auto& field : reflect::TypeOf<UIManager>().fields)
      if (field.name == "moneyImage") *static_cast<NodeRef*>(field.address(wallet)) = &icon.node();
  }

  void BuildTemplates() {
    for (const char* kind : {"enemies/Simple", "enemies/Fast", "enemies/Big"}) {
      SceneObject* object = HiddenTemplate(kind);
      waves->enemyTemplate.emplace_back(object ? object->GetComponent<Enemy>() : nullptr);
    }
    if (SceneObject* money = HiddenTemplate("items/MoneyPickup")) pools->money.template_ = &money->node();
    if (SceneObject* explosion = HiddenTemplate("effects/Explosion"))
      pools->explosion.template_ = explosion->GetComponent<ParticleEffect>();
    if (SceneObject* bomb = HiddenTemplate("items/Bomb")) pools->bomb.template_ = bomb->GetComponent<Collectible>();
  }

  void BuildCannon(Scene& scene) {
    SceneObject* object = HiddenTemplate("stations/Cannon");
    if (!object) return;
    object->node().SetParent(nullptr, false);
    object->node().SetPosition(Vec3(0.0f, kCannonHeight, 0.0f));
    cannon = object->GetComponent<Canon>();
    if (cannon) cannon->SetIsUnlock(true);
    SceneObject& carrierObject = scene.CreateObject("BombCarrier");
    carrierObject.AddComponent<Rigidbody>().SetIsKinematic(true);
    carrierObject.AddComponent<BoxCollider>().SetSize(Vec3(0.6f, 1.6f, 0.6f));
    Stacker& stacker = carrierObject.AddComponent<Stacker>();
    stacker.MAX_CAPACITY = kCarriedBombs;
    stacker._stackPoint = &carrierObject.node();
    BombCarrier& carrier = carrierObject.AddComponent<BombCarrier>();
    carrier.stacker = &stacker;
    carrier.delivery = Vec3(-2.0f, kCannonHeight + 0.2f, 0.0f);
    carrier.shelf = Vec3(-6.0f, kCannonHeight, 8.0f);
  }

  // The enemies in play (fallen ones are hidden) and those of them down as ragdolls.
  struct Tally {
    int inPlay = 0;
    int down = 0;
  };
  Tally Count() {
    Tally tally;
    for (Enemy* enemy : world.scene().FindObjectsOfType<Enemy>()) {
      if (enemy->node().IsChildOf(holder->node()) || enemy->isFall) continue;
      ++tally.inPlay;
      if (const ActiveRD* ragdoll = enemy->_Ragdoll.get(); ragdoll && ragdoll->State == ActiveState::IsActivated)
        ++tally.down;
    }
    return tally;
  }

  World world;
  SceneObject* holder = nullptr;
  UIManager* wallet = nullptr;
  PoolManager* pools = nullptr;
  Canon* cannon = nullptr;
  WaveManager* waves = nullptr;
};

// 10,000 frames (about 2.8 minutes of play) after two minutes of warm-up; the tally counters say
// how much of the defense the counted frames went through.
void BM_DefenseFrameAllocations(benchmark::State& state) {
  RegisterTypes();
  Random::InitState(1234);
  {
    DefenseScene defense;
    const auto& kinds = defense.waves->enemyTemplate;
    if (!defense.cannon || std::find(kinds.begin(), kinds.end(), Ref<Enemy>()) != kinds.end()) {
      state.SkipWithError("a shipped prefab did not load");
      return;
    }
    defense.world.StepFrames(7200, kDefenseFrame);
    const int moneyBefore = defense.wallet->money;
    const int wavesBefore = defense.waves->waveCount;
    int downSamples = 0;
    int frame = 0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
      const std::uint64_t start = allocation_counter::Count();
      defense.world.Step(kDefenseFrame);
      allocations += allocation_counter::Count() - start;
      // Sampled outside the counted step: the scene search allocates its result.
      if (++frame % 60 == 0) downSamples += defense.Count().down;
    }
    const DefenseScene::Tally after = defense.Count();
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["waves_started"] = defense.waves->waveCount - wavesBefore;
    state.counters["money_paid"] = defense.wallet->money - moneyBefore;
    state.counters["down_per_second"] = static_cast<double>(downSamples) / (frame / 60);
    state.counters["enemies_in_play"] = after.inPlay;
    state.counters["bombs_made"] = defense.pools->bomb.ObjectPool.CountAll();
    state.counters["explosions_made"] = defense.pools->explosion.ObjectPool.CountAll();
  }
}
BENCHMARK(BM_DefenseFrameAllocations)->Iterations(10000)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
