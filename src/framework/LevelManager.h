#pragma once
#include <functional>
#include <string>

#include "framework/GameStatics.h"
#include "framework/Singleton.h"
#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"
#include "platform/tween/TweenId.h"

namespace engine {
class Animator;
class SceneObject;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

// Reloads the game scene behind a short transition whenever a level is to be played, so every
// level starts from a fresh scene, and resets what a level accumulates on the way.
class LevelManager : public KORVEL::Singleton<LevelManager> {
 public:
  static constexpr float kTransitionSeconds = 1.0f;

  static inline std::string _activeSceneName;
  // The level is being left for a new one (a win, a retry, a level button): what the level
  // accumulated must be gone before the transition, in which a save may still happen.
  static inline KORVEL::GameEvent<> OnLevelLeft;
  // Tweens a level change must not kill: those of the services kept across scene loads (an
  // alert floating when the level changes would stay half faded on screen for ever).
  static inline std::function<bool(const engine::TweenId&)> SparedOnLevelChange;

  engine::Ref<engine::Animator> _transition;
  // The transition canvas the manager carries (shown while a level loads and just after).
  engine::Ref<engine::SceneObject> transitionCanvas;

  void RestartLevel();
  void ClearDataAndRestart();
  engine::Routine LoadLevelAsynchronously(std::string sceneName);

  static void Describe(engine::reflect::TypeBuilder<LevelManager>& type);

 protected:
  void OnAwake() override;
  void OnStart() override;

 private:
  engine::Routine RevealLevel();
  // The canvas covers the whole view, which the scene is told so that screenshots wait for it.
  void ShowTransition(bool shown);
};
