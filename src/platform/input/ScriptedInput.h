#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/input/KeyCode.h"

namespace engine {

class Input;

// Input played by code (tests, replays, the bot). From its construction to its destruction it
// replaces the devices of the current Input: their events are dropped and what they held is let
// go. Axes it sets read so at once; its keys, pointer presses and text arrive at the next input
// phase and take the devices' paths (a press on a button clicks it, a press elsewhere starts the
// joystick). With several alive, the newest sets the axes.
class ScriptedInput {
 public:
  ScriptedInput();
  ~ScriptedInput();
  ScriptedInput(const ScriptedInput&) = delete;
  ScriptedInput& operator=(const ScriptedInput&) = delete;

  // Clamped to [-1, 1]; the axis reads this until cleared. An unknown name is logged.
  void SetAxis(std::string_view name, float value);
  // The axis goes back to what the script's keys and pointer make of it.
  void ClearAxis(std::string_view name);
  void ClearAxes();

  void KeyDown(KeyCode key);
  void KeyUp(KeyCode key);
  void PointerDown(const Vec2& pixel, int pointerId = 0);
  void PointerMove(const Vec2& pixel, int pointerId = 0);
  void PointerUp(const Vec2& pixel, int pointerId = 0);
  // A press and a release at the same pixel in the same frame.
  void Click(const Vec2& pixel, int pointerId = 0);
  void Type(std::string_view utf8);

 private:
  friend class Input;

  int AxisIndexOrWarn(std::string_view name) const;

  Input* input_;
  std::array<std::optional<float>, 4> axes_{};
};

}  // namespace engine
