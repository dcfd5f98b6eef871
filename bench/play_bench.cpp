// How fast the game runs headless: the shipped game from a fresh data folder, through the game's
// own loop (the headless app: fixed 1/60 s steps, the null renderer, no pacing), with the bot
// playing from the first level on for kFrames frames. The counter game_vs_real is the game time
// played per second of wall-clock time; goal: at least 200.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>

#include "GameTypes.h"
#include "autoplay/AutoplayBot.h"
#include "framework/GameIdentity.h"
#include "framework/GameLayers.h"
#include "framework/Singleton.h"
#include "platform/app/App.h"
#include "platform/app/EngineTypes.h"
#include "platform/core/Log.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/Type.h"

namespace {

// 100 s of game time: the bot wins the first level and plays on into the second.
constexpr int kFrames = 6000;
constexpr int kSmokeFrames = 300;

// The bot's account goes nowhere.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

void RegisterTypes() {
  unsetenv("BASTION_ASSET_DIR");  // the shipped assets
  engine::reflect::AssetDatabase::Reset();
  engine::reflect::RegisterEngineTypes();
  RegisterGameTypes();
  engine::reflect::ReadError fault;
  if (!KORVEL::GameLayers::Register(fault)) engine::Log::Error(fault.Text());
  KORVEL::Singleton<>::SetQuitting(false);
}

void BM_HeadlessPlay(benchmark::State& state) {
  const int frames = getenv("BASTION_TEST") ? kSmokeFrames : kFrames;
  static NullBuffer nowhere;
  static std::ostream silent(&nowhere);
  engine::App::SetAutoplay([](engine::World& world) { AutoplayBot::Start(world, silent); });
  double wallSeconds = 0.0;
  int runs = 0;
  for (auto _ : state) {
    RegisterTypes();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bastion-play-bench-" + std::to_string(runs));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    engine::AppOptions options;
    options.identity = KORVEL::GameIdentity();
    options.headless = true;
    options.autoplay = true;
    options.dataDir = folder.string();
    options.seed = 1;
    options.level = 0;
    options.frames = frames;
    const auto start = std::chrono::steady_clock::now();
    {
      engine::App app(options);
      if (app.Run() != 0) state.SkipWithError("the game did not run to its last frame");
    }
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::filesystem::remove_all(folder);
    ++runs;
  }
  const double gameSeconds = static_cast<double>(frames) / 60.0 * runs;
  state.counters["game_s"] = gameSeconds / runs;
  state.counters["game_vs_real"] = wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0;
}

}  // namespace

BENCHMARK(BM_HeadlessPlay)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
