#pragma once
#include <cstdint>
#include <vector>

#include "defense/EnemyPool.h"
#include "defense/LevelWave.h"
#include "framework/Singleton.h"
#include "platform/core/Ref.h"
#include "platform/core/Subscription.h"
#include "platform/routine/Routine.h"

namespace engine {
class Text;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

class BoundUtil;
class Enemy;
class GameController;
class UIManager;

// Runs the level's waves: spawns each wave's enemies in the spawn areas, counts their falls,
// starts the next wave when one is cleared (the last three repeat), and once the level is marked
// ready wins it after one more cleared wave.
class WaveManager : public KORVEL::Singleton<WaveManager> {
 public:
  static constexpr float kFirstWaveDelay = 1.0f;
  static constexpr float kMaxSpawnGap = 0.2f;
  static constexpr float kDanceDelay = 1.0f;

  static void Describe(engine::reflect::TypeBuilder<WaveManager>& type);

  void StartWave();
  engine::Routine GenerateWave();
  void AddCollider(BoundUtil& _collider);
  void FallEnemy();
  bool CheckNextWave();
  // The enemies the waves have placed, and those of them out of play.
  const EnemyPool& enemies() const { return enemies_; }

  bool isReadyToComplete() const { return isReadyToComplete_; }
  void SetIsReadyToComplete(bool ready) { isReadyToComplete_ = ready; }

  bool spawnEnemy = false;
  std::vector<engine::Ref<Enemy>> enemyTemplate;
  std::vector<LevelWave> _LevelWaves;
  LevelWave currentLevelWave;
  std::int32_t waveIndex = 0;
  std::int32_t waveCount = 0;
  std::int32_t totalEnemy = 0;
  std::int32_t deadEnemy = 0;
  engine::Ref<engine::Text> waveCounter;
  engine::Ref<engine::Text> enemyCounter;
  // How far the level has come: "WAVE 2/5" through the level's waves, "WAVE 6" for the repeats
  // after them, "FINAL WAVE" for the wave that wins once it is cleared.
  engine::Ref<engine::Text> waveProgress;
  std::vector<engine::Ref<BoundUtil>> tempSpawnArea;
  std::vector<engine::Ref<BoundUtil>> initialSpawns;
  bool completeLevel = false;

 protected:
  void OnStart() override;

 private:
  engine::Ref<GameController> _gameController;
  engine::Subscription paidFalls_;
  bool isReadyToComplete_ = false;

  int LevelWaveCount() const { return static_cast<int>(currentLevelWave._Waves.size()); }
  void ReportLevelData(int levelIndex) const;
  // One enemy of the group's template in a spawn area; false when there is none to spawn in.
  bool SpawnEnemy(const Enemy& original);
  BoundUtil* PickSpawnArea() const;
  void ShowEnemyCounter(std::int32_t waveTotal);
  void ShowWaveProgress();
  void ScheduleDance();
  // Set once the winning wave is cleared: later falls only move the counter.
  bool won_ = false;
  // Fallen enemies come back from here for later waves.
  EnemyPool enemies_;
};
