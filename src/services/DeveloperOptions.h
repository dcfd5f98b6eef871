#pragma once
#include <string_view>

#include "framework/GameStatics.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace engine {
namespace reflect {
template <class T>
class TypeBuilder;
}
class InputField;
class SceneObject;
}  // namespace engine

// The hidden developer mode: holding a hidden control for 5 s in all opens a login panel; the
// developer password (checked against the hash in the settings asset) switches developer mode
// on and shows the button that switches it off again.
class DeveloperOptions : public engine::Component {
 public:
  // Outlives scenes, so subscribers remove themselves.
  static inline KORVEL::GameEvent<bool> OnSwitchedDevMode;
  static constexpr float _delay = 5.0f;

  static void Describe(engine::reflect::TypeBuilder<DeveloperOptions>& type);

  engine::Ref<engine::SceneObject> _loginPanel;
  engine::Ref<engine::SceneObject> _devModeOffButton;
  engine::Ref<engine::InputField> _passwordInputField;

  // Set by the hidden control's press and release.
  bool IsDown() const { return isDown_; }
  void SetIsDown(bool isDown) { isDown_ = isDown; }

  void OnCancelButtonClick();
  // Every try clears the field; a wrong password leaves the panel open for another.
  void OnLoginButtonClick();
  void SwitchOffDeveloperMode();

 protected:
  void OnUpdate() override;

 private:
  static bool IsDeveloperPassword(std::string_view attempt);

  // Reset only when the panel opens, so shorter holds add up.
  float _timer = 0.0f;
  // The panel is open or developer mode is on: holding does nothing then.
  bool _isLogin = false;
  bool isDown_ = false;
};
