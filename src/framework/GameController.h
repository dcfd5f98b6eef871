#pragma once
#include <optional>
#include <vector>

#include "framework/GameStatics.h"
#include "framework/Singleton.h"
#include "platform/core/Color.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"
#include "platform/scene/CallbackList.h"
#include "platform/sdk/Haptics.h"
#include "platform/sdk/ReviewService.h"

namespace engine {
namespace reflect {
template <class T>
class TypeBuilder;
}
class Material;
class ParticleEffect;
class SceneObject;
class Text;
}  // namespace engine

// The course of one level: starts the game as soon as the level scene starts, decides the result
// once, shows the victory or game-over screen, keeps the play counters, asks for a store review
// once, plays haptic feedback for others and tells every record owner when to save.
class GameController : public KORVEL::Singleton<GameController> {
 public:
  static constexpr int kTargetFrameRate = 120;

  // Shared by the whole process; they outlive scenes, so subscribers remove themselves.
  static inline KORVEL::GameEvent<> OnGameStart;
  static inline KORVEL::GameEvent<bool> OnGameFinish;
  // The developer panel shown (true) or hidden by ToggleDev; the performance overlay follows it.
  static inline KORVEL::GameEvent<bool> OnDeveloperPanelToggled;
  static inline bool IsGameOver = false;
  static inline int GamePlayCount = 0;  // the level being played, counted from 1 over the install
  static inline int Attempts = 0;       // tries at the current level, counted from 1

  engine::Event<> _SaveData;
  engine::CallbackList onLoad;
  engine::CallbackList onStart;
  engine::CallbackList onResult;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::SceneObject> victoryPanel;
  engine::Ref<engine::SceneObject> gameOverPanel;
  engine::HapticPreset hapticType = engine::HapticPreset::Selection;
  engine::Ref<engine::ParticleEffect> confetti;
  engine::Ref<engine::SceneObject> stopClimb;
  std::vector<engine::Color> borderColor;
  engine::Ref<engine::Material> border;

  void Result(bool isWin = true);
  void Vibrate();
  void LevelFailedEvent();
  void UnlockEvent(const std::string& eventName);
  void UpgradeEvent(const std::string& eventName);
  void ToggleDev(engine::SceneObject& panel);
  void SaveData();
  void StartGame();
  void Victory();
  void GameOver();
  engine::Routine RequestReview();
  // A closing scene of the level (a helicopter that flies the winner out) keeps the victory
  // screen back until it has played. The win itself is decided and stored when it comes, as in
  // every level; only the screen and the result callbacks wait.
  void HoldVictoryScreen();
  // Shows the victory screen kept back, now; nothing when none is waiting.
  void ReleaseVictoryScreen();
  bool IsVictoryScreenHeld() const { return victoryHeld_; }

  static void Describe(engine::reflect::TypeBuilder<GameController>& type);

  static engine::HapticPreset hapticPreset() { return _hapticType; }
  // The review routine of the last victory that asked for one (for the scene and tests).
  const engine::Routine& reviewRoutine() const { return reviewRoutine_; }

 protected:
  void OnAwake() override;
  void OnStart() override;
  void OnApplicationFocus(bool hasFocus) override;
  // Replaces the service's quit handler: saves, and leaves the quitting flag to the others.
  void OnApplicationQuit() override;

 private:
  void ApplyBorderColor();
  void StoreVictory();
  void ShowVictory();
  void ShowStopClimbOnFirstStart();

  static inline engine::HapticPreset _hapticType = engine::HapticPreset::Selection;

  std::optional<engine::ReviewService> _reviewManager;
  std::optional<engine::ReviewInfo> _reviewInfo;
  engine::Routine reviewRoutine_;
  bool victoryHeld_ = false;
  bool victoryDue_ = false;  // won while held: the screen shows on release
};
