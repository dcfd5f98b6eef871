#pragma once
#include <cstdint>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace engine {
class SceneObject;
class World;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

// The pause menu: Escape (or the gamepad's start button) stops the game and shows the menu over
// the dimmed, frozen level -- go on, the settings, play the level again from its start, or leave
// the game (which saves, as closing the window does). The same press goes on playing. While the
// game stands still nothing of it moves; only the menu and the screens it opens answer.
class PauseMenu : public engine::Component {
 public:
  static void Describe(engine::reflect::TypeBuilder<PauseMenu>& type);

  void Pause();
  void Resume();
  void TogglePause();
  void OpenSettings();
  void RestartLevel();
  void QuitGame();
  bool IsPaused() const;

  // The dimmed cover with the menu's buttons; shown while paused.
  engine::Ref<engine::SceneObject> panel;
  // The settings screen the menu opens over itself.
  engine::Ref<engine::SceneObject> settingsPanel;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Runs in the input phase, which a paused world still runs, so that the press that paused the
  // game can also resume it.
  void ListenForPause();
  void ShowPanel(bool shown);

  engine::World* world_ = nullptr;
  std::uint64_t inputHandler_ = 0;
};
