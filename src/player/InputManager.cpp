/*
 * Answers questions about movement and the push straight from the engine's input and keeps no
 * state.
 */
#include "player/InputManager.h"

#include "platform/input/Input.h"

float InputManager::InputX() { return engine::Input::GetAxis("Horizontal"); }
float InputManager::InputY() { return engine::Input::GetAxis("Vertical"); }
float InputManager::InputXPad() { return engine::Input::GetAxis("HorizontalPad"); }
float InputManager::InputYPad() { return engine::Input::GetAxis("VerticalPad"); }

// There is no dead zone here: a deflection of 0.01 on either axis counts. The pad axes are not
// consulted.
bool InputManager::IsOn() {
  // Compared directly: squaring a tiny deflection could round to zero.
  return InputX() != 0.0f || InputY() != 0.0f;
}

bool InputManager::PushDown() {
  return engine::Input::GetButtonDown(engine::InputBindings::kPush) ||
         engine::Input::GetGamepadButtonDown(engine::InputBindings::kPushGamepadButton);
}
