/*
 * Adds up held time on each update, opens the login panel once there is enough, and announces the
 * mode through OnSwitchedDevMode after a password check. `_isLogin` ties the steps together:
 * opening the panel sets it, a successful login leaves it set, and cancelling or switching the
 * mode off clears it, so that holding counts again.
 */
#include "services/DeveloperOptions.h"

#include "framework/Extentions.h"
#include "framework/GameSettings.h"
#include "platform/core/Time.h"
#include "platform/reflect/Type.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/PasswordHash.h"
#include "platform/ui/InputField.h"

using KORVEL::Extentions;

namespace {
void Show(const engine::Ref<engine::SceneObject>& object) {
  if (engine::SceneObject* shown = object.get()) Extentions::Show(*shown);
}
void Hide(const engine::Ref<engine::SceneObject>& object) {
  if (engine::SceneObject* hidden = object.get()) Extentions::Hide(*hidden);
}
}  // namespace

void DeveloperOptions::Describe(engine::reflect::TypeBuilder<DeveloperOptions>& type) {
  type.Field("_loginPanel", &DeveloperOptions::_loginPanel)
      .Field("_devModeOffButton", &DeveloperOptions::_devModeOffButton)
      .Field("_passwordInputField", &DeveloperOptions::_passwordInputField);
  // The operation named "IsDown" binds the setter, so calling it passes in the new state.
  type.Operation("IsDown", &DeveloperOptions::SetIsDown)
      .Operation("OnCancelButtonClick", &DeveloperOptions::OnCancelButtonClick)
      .Operation("OnLoginButtonClick", &DeveloperOptions::OnLoginButtonClick)
      .Operation("SwitchOffDeveloperMode", &DeveloperOptions::SwitchOffDeveloperMode);
}

void DeveloperOptions::OnUpdate() {
  if (_isLogin || !isDown_) return;
  // Two holds of 2 s leave 4 s here, so a third opens the panel after about 1 s.
  _timer += engine::Time::deltaTime();
  if (_timer < _delay) return;
  // After a cancel the control has to report a new press before time counts again.
  isDown_ = false;
  _timer = 0.0f;
  Show(_loginPanel);
  _isLogin = true;
}

void DeveloperOptions::OnLoginButtonClick() {
  engine::InputField* field = _passwordInputField.get();
  if (!field) return;
  const bool accepted = IsDeveloperPassword(field->text());
  // Cleared before anyone hears of the result, so no handler ever sees what was typed.
  field->SetText({});
  if (!accepted) return;
  OnSwitchedDevMode.Invoke(true);
  Hide(_loginPanel);
  Show(_devModeOffButton);
}

void DeveloperOptions::OnCancelButtonClick() {
  Hide(_loginPanel);
  _isLogin = false;
}

void DeveloperOptions::SwitchOffDeveloperMode() {
  OnSwitchedDevMode.Invoke(false);
  _isLogin = false;
  Hide(_devModeOffButton);
}

bool DeveloperOptions::IsDeveloperPassword(std::string_view attempt) {
  const KORVEL::GameSettings* settings = KORVEL::GameSettings::Instance();
  // Without a settings instance every attempt is refused.
  return settings && engine::PasswordHash::Verify(settings->developerPasswordHash, attempt);
}
