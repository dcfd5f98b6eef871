#pragma once
#include <vector>

#include "framework/Singleton.h"
#include "platform/core/Ref.h"
#include "platform/core/Subscription.h"

namespace engine {
class SceneObject;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

// Chooses the active level of the scene from the stored level index and advances the index after
// a victory. Every level is a root object of the one game scene; exactly one is shown.
class LevelController : public KORVEL::Singleton<LevelController> {
 public:
  static constexpr int RepeatLevelIndex = 0;  // where play goes on after the last level
  // The level roots of the shipped game scene, for the command line's --level to check against
  // before any scene is loaded.
  static constexpr int kShippedLevels = 5;

  static inline int LevelIndex = 0;
  static inline int TotalLevels = 0;

  std::vector<engine::Ref<engine::SceneObject>> allLevels;

  void NextLevel();
  void LoadLevel(int index);

  static void Describe(engine::reflect::TypeBuilder<LevelController>& type);

 protected:
  void OnAwake() override;

 private:
  void LevelControllerOnGameFinish(bool isWin);

  engine::Subscription onGameFinish_;
};
