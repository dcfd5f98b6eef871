/*
 * Shows one level root of the scene according to the index kept in Prefs, and moves that index on
 * after a win. Changing the index does not switch the visible level: OnAwake reads it when the
 * scene is loaded again, which LoadLevel asks LevelManager to do and NextLevel leaves to others.
 */
#include "framework/LevelController.h"

#include <string>

#include "framework/Extentions.h"
#include "framework/GameController.h"
#include "framework/LevelManager.h"
#include "framework/PlayerPrefsKey.h"
#include "platform/core/Log.h"
#include "platform/core/Saturating.h"
#include "platform/reflect/Type.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/Prefs.h"

using KORVEL::Extentions;
using KORVEL::PlayerPrefsKey;

void LevelController::Describe(engine::reflect::TypeBuilder<LevelController>& type) {
  type.Base<KORVEL::Singleton<LevelController>>();
  type.Field("allLevels", &LevelController::allLevels).Required();
  type.Operation("NextLevel", &LevelController::NextLevel).Operation("LoadLevel", &LevelController::LoadLevel);
}

void LevelController::OnAwake() {
  TotalLevels = static_cast<int>(allLevels.size());
  LevelIndex = engine::Prefs::GetInt(PlayerPrefsKey::LevelIndex, 0);
  if (TotalLevels > 0 && (LevelIndex < 0 || LevelIndex >= TotalLevels)) {
    // Possible only when a new version ships fewer levels than the player had reached.
    engine::Log::Warning("The stored level index " + std::to_string(LevelIndex) + " is outside the " +
                         std::to_string(TotalLevels) + " levels; playing level 0 instead.");
    LevelIndex = 0;
  }
  for (const auto& level : allLevels)
    if (auto* root = level.get()) Extentions::Hide(*root);
  // Runs after all the roots are hidden, so whatever the scene had active, just the chosen one
  // ends up visible.
  if (TotalLevels > 0)
    if (auto* root = allLevels[static_cast<std::size_t>(LevelIndex)].get()) Extentions::Show(*root);
  onGameFinish_ = GameController::OnGameFinish.Subscribe(this, &LevelController::LevelControllerOnGameFinish);
}

void LevelController::LevelControllerOnGameFinish(bool isWin) {
  // Dropped at the first finish, so a second finish event in the same scene cannot advance the
  // index twice.
  onGameFinish_.Reset();
  if (isWin) NextLevel();
}

void LevelController::NextLevel() {
  LevelIndex = engine::SaturatingAdd(LevelIndex, 1);
  // With five levels, index 4 becomes 5 and wraps to 0; an empty list gives 0 too.
  if (LevelIndex >= static_cast<int>(allLevels.size())) LevelIndex = RepeatLevelIndex;
  engine::Prefs::SetInt(PlayerPrefsKey::LevelIndex, LevelIndex);
}

void LevelController::LoadLevel(int index) {
  LevelIndex = index;
  // Stored before the restart, because the reloaded scene takes its index from Prefs.
  engine::Prefs::SetInt(PlayerPrefsKey::LevelIndex, LevelIndex);
  if (auto* manager = LevelManager::Instance()) manager->RestartLevel();
}
