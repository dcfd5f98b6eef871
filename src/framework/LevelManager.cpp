/*
 * Runs the level change: clears what the level gathered, covers the view, waits, loads the same
 * scene again and uncovers it. RestartLevel does the clearing and starts LoadLevelAsynchronously;
 * in the new scene OnStart runs RevealLevel, which keeps the canvas up for one more wait.
 * RevealLevel also records the scene name that the next restart loads.
 */
#include "framework/LevelManager.h"

#include "framework/AnimatorParams.h"
#include "framework/Extentions.h"
#include "framework/PlayerPrefsKey.h"
#include "framework/SaveSystem.h"
#include "platform/anim/Animator.h"
#include "platform/app/World.h"
#include "platform/core/Context.h"
#include "platform/core/Time.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/Prefs.h"
#include "platform/tween/Tweens.h"

using KORVEL::Extentions;

void LevelManager::Describe(engine::reflect::TypeBuilder<LevelManager>& type) {
  type.Base<KORVEL::Singleton<LevelManager>>();
  type.Field("transitionCanvas", &LevelManager::transitionCanvas);
  type.Operation("RestartLevel", &LevelManager::RestartLevel)
      .Operation("ClearDataAndRestart", &LevelManager::ClearDataAndRestart);
}

void LevelManager::OnAwake() { _transition = sceneObject().GetComponentInChildren<engine::Animator>(true); }

void LevelManager::OnStart() { StartRoutine(RevealLevel()); }

engine::Routine LevelManager::RevealLevel() {
  _activeSceneName = engine::Current<engine::World>().activeSceneName();
  ShowTransition(true);
  co_await Extentions::WaitFor(kTransitionSeconds);
  ShowTransition(false);
}

void LevelManager::ShowTransition(bool shown) {
  engine::SceneObject* canvas = transitionCanvas.get();
  // Without a canvas nothing hides the view, so the scene is not told that it is covered.
  if (!canvas) return;
  shown ? Extentions::Show(*canvas) : Extentions::Hide(*canvas);
  sceneObject().scene().SetViewCovered(shown);
}

void LevelManager::RestartLevel() {
  KORVEL::SaveSystem::ClearData();
  OnLevelLeft.Invoke();  // the wallet empties itself
  // Deleted after the event, so anything a listener stores under this key while emptying itself
  // goes too.
  engine::Prefs::DeleteKey(KORVEL::PlayerPrefsKey::Money);
  engine::Tweens::KillAllExcept(SparedOnLevelChange);
  StartRoutine(LoadLevelAsynchronously(_activeSceneName));
}

void LevelManager::ClearDataAndRestart() {
  // The stored level index goes as well, so the reloaded scene falls back to level 0.
  engine::Prefs::DeleteAll();
  RestartLevel();
}

// The name is taken by value: the coroutine keeps its own copy across the wait.
engine::Routine LevelManager::LoadLevelAsynchronously(std::string sceneName) {
  engine::Time::SetTimeScale(1.0f);
  // The routine is public, so tweens are also stopped for a caller that did not come through
  // RestartLevel.
  engine::Tweens::KillAllExcept(SparedOnLevelChange);
  ShowTransition(true);
  if (auto* animator = _transition.get()) animator->SetTrigger(KORVEL::AnimatorParams::Start);
  co_await Extentions::WaitFor(kTransitionSeconds);
  engine::Current<engine::World>().LoadScene(sceneName);
}
