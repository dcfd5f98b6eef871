/*
 * Pauses and resumes the world and keeps the menu's panels in step with it. The paused state lives
 * in the world alone and is asked for each time, so the menu has no flag of its own to fall out of
 * date. OnEnable finds the world and hooks the input phase; OnDisable undoes both, and without a
 * world the pause actions do nothing.
 */
#include "framework/PauseMenu.h"

#include "framework/LevelManager.h"
#include "platform/app/World.h"
#include "platform/core/Context.h"
#include "platform/input/Input.h"
#include "platform/input/InputBindings.h"
#include "platform/reflect/Type.h"
#include "platform/scene/SceneObject.h"

void PauseMenu::Describe(engine::reflect::TypeBuilder<PauseMenu>& type) {
  type.Field("panel", &PauseMenu::panel).Field("settingsPanel", &PauseMenu::settingsPanel);
  type.Operation("Pause", &PauseMenu::Pause)
      .Operation("Resume", &PauseMenu::Resume)
      .Operation("TogglePause", &PauseMenu::TogglePause)
      .Operation("OpenSettings", &PauseMenu::OpenSettings)
      .Operation("RestartLevel", &PauseMenu::RestartLevel)
      .Operation("QuitGame", &PauseMenu::QuitGame);
}

void PauseMenu::OnEnable() {
  world_ = engine::TryCurrent<engine::World>();
  if (world_) inputHandler_ = world_->AddPhaseHandler(engine::FramePhase::Input, [this] { ListenForPause(); });
  ShowPanel(IsPaused());
}

void PauseMenu::OnDisable() {
  // The handler captures this, so it must be gone before the menu is; 0 stands for no handler.
  if (world_ && inputHandler_) world_->RemovePhaseHandler(inputHandler_);
  inputHandler_ = 0;
  // A menu that goes (a scene load, the object hidden) never leaves the game standing still.
  if (world_) world_->SetPaused(false);
  world_ = nullptr;
}

void PauseMenu::ListenForPause() {
  // One condition for both devices, so pressing key and gamepad button in the same frame toggles
  // once.
  if (engine::Input::GetButtonDown(engine::InputBindings::kPause) ||
      engine::Input::GetGamepadButtonDown(engine::InputBindings::kPauseGamepadButton))
    TogglePause();
}

bool PauseMenu::IsPaused() const { return world_ && world_->paused(); }

void PauseMenu::Pause() {
  if (!world_ || IsPaused()) return;
  world_->SetPaused(true);
  ShowPanel(true);
}

void PauseMenu::Resume() {
  if (!world_) return;
  world_->SetPaused(false);
  ShowPanel(false);
  // Settings opened from the menu would otherwise stay over the running game.
  if (engine::SceneObject* settings = settingsPanel.get()) settings->SetActive(false);
}

void PauseMenu::TogglePause() {
  if (IsPaused()) {
    Resume();
  } else {
    Pause();
  }
}

void PauseMenu::OpenSettings() {
  if (engine::SceneObject* settings = settingsPanel.get()) settings->SetActive(true);
}

void PauseMenu::RestartLevel() {
  // The pause is lifted first, so the level change does not begin in a world that stands still.
  Resume();
  if (LevelManager* levels = LevelManager::Instance()) levels->RestartLevel();
}

void PauseMenu::QuitGame() {
  if (world_) world_->Quit();
}

void PauseMenu::ShowPanel(bool shown) {
  if (engine::SceneObject* cover = panel.get()) cover->SetActive(shown);
}
