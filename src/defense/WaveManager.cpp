/*
 * Drives a level to its win as a loop between a spawning routine and the falls reported back to
 * it. OnStart picks the level's waves and first spawn area and schedules the first GenerateWave,
 * which sets totalEnemy and places the groups one enemy at a time. A paid fall lowers totalEnemy,
 * so it holds the enemies still to fall; the fall that brings it to zero starts the next wave,
 * rewinds to the repeated ones or wins. waveIndex picks the data and rewinds, while waveCount
 * keeps climbing for the labels.
 */
#include "defense/WaveManager.h"

#include <algorithm>
#include <string>

#include "defense/BoundUtil.h"
#include "defense/Enemy.h"
#include "defense/Waves.h"
#include "economy/UIManager.h"
#include "framework/Extentions.h"
#include "framework/GameController.h"
#include "framework/LevelController.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"
#include "player/PlayerController.h"

namespace {

// The repetition after the last wave starts this many waves before the end.
constexpr int kRepeatedWaves = 3;

std::string LevelText(int levelIndex) { return "level index " + std::to_string(levelIndex); }

std::string EnemyTypeName(EnemyType type) {
  for (const auto& [name, value] : engine::reflect::EnumNames<EnemyType>::values)
    if (value == type) return name;
  return std::to_string(static_cast<int>(type));
}

}  // namespace

void WaveManager::Describe(engine::reflect::TypeBuilder<WaveManager>& type) {
  type.Base<KORVEL::Singleton<WaveManager>>();
  type.Field("spawnEnemy", &WaveManager::spawnEnemy)
      .Field("enemyTemplate", &WaveManager::enemyTemplate).Required()
      .Field("_LevelWaves", &WaveManager::_LevelWaves).Required()
      .Field("currentLevelWave", &WaveManager::currentLevelWave)
      .Field("waveIndex", &WaveManager::waveIndex)
      .Field("waveCount", &WaveManager::waveCount)
      .Field("totalEnemy", &WaveManager::totalEnemy)
      .Field("deadEnemy", &WaveManager::deadEnemy)
      .Field("waveCounter", &WaveManager::waveCounter)
      .Field("enemyCounter", &WaveManager::enemyCounter)
      .Field("waveProgress", &WaveManager::waveProgress)
      .Field("tempSpawnArea", &WaveManager::tempSpawnArea)
      .Field("initialSpawns", &WaveManager::initialSpawns)
      .Field("completeLevel", &WaveManager::completeLevel);
  type.Property("isReadyToComplete", &WaveManager::isReadyToComplete_)
      .Operation("StartWave", &WaveManager::StartWave)
      .Operation("AddCollider", &WaveManager::AddCollider);
}

void WaveManager::OnStart() {
  _gameController = GameController::Instance();
  paidFalls_ = UIManager::OnFallPaid.Subscribe(this, &WaveManager::FallEnemy);
  const int levelIndex = LevelController::LevelIndex;
  if (levelIndex >= 0 && levelIndex < static_cast<int>(_LevelWaves.size())) {
    currentLevelWave = _LevelWaves[static_cast<std::size_t>(levelIndex)];
    ReportLevelData(levelIndex);
  } else {
    engine::Log::Error("WaveManager: no waves for " + LevelText(levelIndex) + "; no wave will start.");
    // With no waves LevelWaveCount is 0: at index 0 GenerateWave stops at its range check and
    // FallEnemy returns before it indexes the list.
    currentLevelWave = {};
  }
  tempSpawnArea.clear();
  if (levelIndex >= 0 && levelIndex < static_cast<int>(initialSpawns.size())) {
    tempSpawnArea.push_back(initialSpawns[static_cast<std::size_t>(levelIndex)]);
  } else {
    engine::Log::Error("WaveManager: no initial spawn area for " + LevelText(levelIndex) + ".");
  }
  // The Ref is tested when the call fires, since the manager may be gone by then; spawnEnemy is
  // read at that moment too, so a change during the delay still counts.
  engine::Tweens::DelayedCall(kFirstWaveDelay, [self = engine::Ref<WaveManager>(this)] {
    if (WaveManager* manager = self.get(); manager && manager->spawnEnemy) manager->StartWave();
  });
  waveCount = 1;
  ShowWaveProgress();
}

// Only logs: a missing wave is an error because GenerateWave gives up on it, a differing total a
// warning because the wave still runs.
void WaveManager::ReportLevelData(int levelIndex) const {
  const int count = LevelWaveCount();
  if (count < kRepeatedWaves) {
    engine::Log::Warning("WaveManager: " + LevelText(levelIndex) + " has " + std::to_string(count) +
                         " waves; it needs at least three, since the last three repeat.");
  }
  for (int i = 0; i < count; ++i) {
    const Waves* waves = currentLevelWave._Waves[static_cast<std::size_t>(i)].get();
    const std::string where = "WaveManager: " + LevelText(levelIndex) + ", wave index " + std::to_string(i);
    if (!waves) {
      engine::Log::Error(where + " has no wave data.");
    } else if (waves->totalEnemy != waves->CountGroups()) {
      engine::Log::Warning(where + ": totalEnemy is " + std::to_string(waves->totalEnemy) + " but its groups hold " +
                           std::to_string(waves->CountGroups()) + " enemies.");
    }
  }
}

void WaveManager::StartWave() {
  if (won_) return;
  StartRoutine(GenerateWave());
}

engine::Routine WaveManager::GenerateWave() {
  if (waveIndex < 0 || waveIndex >= LevelWaveCount()) {
    engine::Log::Error("WaveManager: no wave at index " + std::to_string(waveIndex) + " for " +
                       LevelText(LevelController::LevelIndex) + ".");
    co_return;
  }
  // Held in a local because waveIndex can move on while the routine is suspended.
  const engine::Ref<Waves> waves = currentLevelWave._Waves[static_cast<std::size_t>(waveIndex)];
  if (!waves) {
    engine::Log::Error("WaveManager: wave " + std::to_string(waveCount) + " has no wave data.");
    co_return;
  }
  if (auto* label = waveCounter.get()) label->SetText("wave " + std::to_string(waveCount) + ":");
  if (auto* label = enemyCounter.get()) label->SetText("0/" + std::to_string(waves->totalEnemy));
  ShowWaveProgress();
  // Set before the wait, so a fall during the delay already counts against this wave.
  totalEnemy = waves->totalEnemy;
  deadEnemy = 0;
  co_await KORVEL::Extentions::WaitFor(waves->delay);

  const int shownWave = waveCount;
  // The Ref is tested again for each group, as waits lie between them; the group is copied, so its
  // inner loop doesn't read the asset.
  for (std::size_t g = 0; waves && g < waves->_Waves.size(); ++g) {
    const Wave group = waves->_Waves[g];
    // The enum's value is the index, so enemyTemplate has to follow EnemyType's order; a short
    // list or an empty slot yields null below.
    const auto kind = static_cast<std::size_t>(group._EnemyType);
    for (std::int32_t i = 0; i < group.typeCount; ++i) {
      const Enemy* original = kind < enemyTemplate.size() ? enemyTemplate[kind].get() : nullptr;
      if (!original) {
        engine::Log::Error("WaveManager: no enemy template of kind " + EnemyTypeName(group._EnemyType) +
                           "; the rest of its group in wave " + std::to_string(shownWave) + " is not spawned.");
        // Leaves this group only, since the next may have a template; a missing spawn area ends
        // the whole routine instead.
        break;
      }
      if (!SpawnEnemy(*original)) {
        engine::Log::Error("WaveManager: no spawn area for wave " + std::to_string(shownWave) +
                           "; the rest of its enemies are not spawned.");
        co_return;
      }
      // A plain wait, not the shared cache: one cached wait per random gap would grow it without end.
      const engine::WaitForSeconds gap(engine::Random::Range(0.0f, kMaxSpawnGap));
      co_await gap;
    }
    // Comes on top of the gap after the group's last enemy, so the waits between two groups add up
    // to at most 0.4 seconds.
    const engine::WaitForSeconds gap(engine::Random::Range(0.0f, kMaxSpawnGap));
    co_await gap;
  }
}

bool WaveManager::SpawnEnemy(const Enemy& original) {
  BoundUtil* area = PickSpawnArea();
  if (!area) return false;
  enemies_.Spawn(original, area->GetRandomPoint(), area->node().rotation());
  return true;
}

// Draws among the live areas rather than list positions, so emptied Refs don't use up the draw.
// For a list of live, gone, live the count is 2; a draw of 1 drops to 0 at the first, skips the
// second and returns the third.
BoundUtil* WaveManager::PickSpawnArea() const {
  const auto live = std::count_if(tempSpawnArea.begin(), tempSpawnArea.end(), [](const auto& a) { return bool(a); });
  if (live == 0) return nullptr;
  int pick = engine::Random::Range(0, static_cast<int>(live));
  for (const auto& area : tempSpawnArea)
    if (area && pick-- == 0) return area.get();
  return nullptr;
}

// Duplicates are kept: an area added twice holds two places in the draw.
void WaveManager::AddCollider(BoundUtil& _collider) { tempSpawnArea.emplace_back(&_collider); }

void WaveManager::FallEnemy() {
  if (waveIndex >= LevelWaveCount()) return;
  --totalEnemy;
  const Waves* waves = currentLevelWave._Waves[static_cast<std::size_t>(waveIndex)].get();
  const std::int32_t waveTotal = waves ? waves->totalEnemy : 0;
  ShowEnemyCounter(waveTotal);
  // Cleared by the fall that takes the count to zero; falls beyond it (data with too small a
  // total, enemies placed by other means) only move the counter.
  if (totalEnemy != 0 || won_) return;
  // completeLevel has to be read before CheckNextWave, which sets it: a level marked ready during
  // a wave plays one more, and only clearing that one wins.
  if (completeLevel) {
    ScheduleDance();
  } else if (!CheckNextWave()) {
    // CheckNextWave left waveIndex past the end. Five waves rewind to index 2, so the last three
    // run again; with two waves the max gives 0 instead of -1.
    waveIndex = std::max(0, LevelWaveCount() - kRepeatedWaves);
    StartRoutine(GenerateWave());
  }
}

// totalEnemy is what is left of waveTotal: 7 left of 10 shows "3/10".
void WaveManager::ShowEnemyCounter(std::int32_t waveTotal) {
  if (auto* label = enemyCounter.get())
    label->SetText(std::to_string(waveTotal - totalEnemy) + "/" + std::to_string(waveTotal));
}

void WaveManager::ShowWaveProgress() {
  engine::Text* label = waveProgress.get();
  if (!label) return;
  const int total = LevelWaveCount();
  if (completeLevel) {
    label->SetText("FINAL WAVE");
  } else if (waveCount <= total) {
    label->SetText("WAVE " + std::to_string(waveCount) + "/" + std::to_string(total));
  } else {
    label->SetText("WAVE " + std::to_string(waveCount));
  }
}

void WaveManager::ScheduleDance() {
  // Set before the delay, so a fall or a StartWave call in that time can't win twice or start a
  // wave.
  won_ = true;
  engine::Tweens::DelayedCall(kDanceDelay, [self = engine::Ref<WaveManager>(this)] {
    if (!self) return;
    if (PlayerController* player = PlayerController::Instance()) player->DancePlayer();
  });
}

// False means the level's waves are used up: waveIndex is past the last, no wave was started and
// the caller has to rewind.
bool WaveManager::CheckNextWave() {
  ++waveIndex;
  ++waveCount;
  // Ahead of the range check, so a level marked ready during its last wave also gets its final
  // wave, from the repeats.
  if (isReadyToComplete_) completeLevel = true;
  if (waveIndex >= LevelWaveCount()) return false;
  if (GameController* controller = _gameController.get()) {
    if (auto* blocker = controller->stopClimb.get()) KORVEL::Extentions::Hide(*blocker);
  }
  StartRoutine(GenerateWave());
  return true;
}
