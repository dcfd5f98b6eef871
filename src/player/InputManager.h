#pragma once

// The joystick, read through the input's named axes. Each axis is in [-1, 1].
class InputManager {
 public:
  InputManager() = delete;

  static float InputX();
  static float InputY();
  static float InputXPad();
  static float InputYPad();
  // The joystick is pushed at all.
  static bool IsOn();
  // The stroke was asked for this frame: the "Push" button's keys or the gamepad's push button.
  static bool PushDown();
};
