#pragma once
#include <cstdint>
#include <vector>

#include <string_view>

#include "autoplay/BotView.h"
#include "platform/core/Ref.h"

namespace engine {
class Scene;
}

namespace engine {
class Collider;
class SceneObject;
}

class Canon;
class Enemy;
class PlayerController;
class Shelf;
class UIManager;
class WaveManager;

// Where the waves stand, as the wave label and counter show it.
struct SeenWaves {
  bool present = false;
  int waveNumber = 0;       // the number on the wave label
  int enemiesLeft = 0;      // of the running wave
  bool lastWaveOn = false;  // the wave that wins the level is running
};

// Reads the loaded scene into the bot's view. What the level holds (player, shelves, stations,
// wallet, waves, enemies, the tagged edge and drop zones, the fence) is looked up again every kRescanFrames
// frames, since waves bring enemies and unlocking a zone can bring stations. Every list keeps its
// storage, so that reading allocates nothing once the lists have grown to the level's size.
class SceneReader {
 public:
  static constexpr int kRescanFrames = 30;

  void Read(engine::Scene& scene, BotView& view);
  // Enemies seen falling out of the level since the last call.
  int TakeNewFalls();
  const SeenWaves& waves() const { return waves_; }
  // Drops every handle, for a scene that is about to be replaced.
  void Forget();

 private:
  // An enemy brought back for another life is a new enemy to the bot.
  struct TrackedEnemy {
    engine::Ref<Enemy> enemy;
    std::uint32_t life = 0;
    bool fallCounted = false;
  };

  void Rescan(engine::Scene& scene);
  void Track(Enemy& enemy);
  void FindZones(engine::Scene& scene, std::string_view tag, std::vector<engine::Ref<engine::Collider>>& into);
  void ReadPlayer(SeenPlayer& seen) const;
  void ReadShelves(BotView& view) const;
  void ReadStations(BotView& view) const;
  void ReadEnemies(BotView& view);
  static void ReadZones(const std::vector<engine::Ref<engine::Collider>>& zones, std::vector<engine::Bounds3>& into);
  void ReadWaves();

  engine::Ref<PlayerController> player_;
  engine::Ref<UIManager> wallet_;
  engine::Ref<WaveManager> waveManager_;
  std::vector<engine::Ref<Shelf>> shelves_;
  std::vector<engine::Ref<Canon>> stations_;
  std::vector<engine::Ref<engine::Collider>> edges_;
  std::vector<engine::Ref<engine::Collider>> drops_;
  std::vector<engine::Ref<engine::Collider>> walls_;
  std::vector<TrackedEnemy> enemies_;
  // What the scene search found, kept between rescans so that they allocate nothing once grown.
  std::vector<Shelf*> foundShelves_;
  std::vector<Canon*> foundStations_;
  std::vector<Enemy*> foundEnemies_;
  std::vector<engine::SceneObject*> foundTagged_;
  SeenWaves waves_;
  int framesToRescan_ = 0;
  int newFalls_ = 0;
};
