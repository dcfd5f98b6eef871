#pragma once
#include <string_view>

#include "platform/core/Context.h"
#include "platform/core/Math.h"
#include "platform/input/KeyCode.h"

namespace engine {

// Where the window delivers input events, in the order they arrived, before the frame steps.
// Pointer positions are drawable pixels with (0,0) at the bottom-left. The mouse is pointer 0;
// touches are 1 and up, by finger. Gamepad axes are in [-1, 1] (triggers [0, 1]) with y up
// (pushing the stick forward is positive), the dead zone not applied. Each event is delivered
// once; the sink keeps whatever state it needs.
class InputSink {
 public:
  virtual ~InputSink() = default;

  virtual void PointerDown(int pointerId, const Vec2& pixel) = 0;
  virtual void PointerMove(int pointerId, const Vec2& pixel) = 0;
  virtual void PointerUp(int pointerId, const Vec2& pixel) = 0;
  virtual void KeyDown(KeyCode key) = 0;
  virtual void KeyUp(KeyCode key) = 0;
  virtual void GamepadAxisMoved(int gamepad, GamepadAxis axis, float value) = 0;
  virtual void GamepadButtonDown(int gamepad, GamepadButton button) = 0;
  virtual void GamepadButtonUp(int gamepad, GamepadButton button) = 0;
  // UTF-8 text typed (after the keyboard layout and any input method).
  virtual void TextInput(std::string_view utf8) = 0;
  // The mouse wheel, in notches; y positive away from the user.
  virtual void Scroll(const Vec2& /*notches*/) {}

  // The sink the window delivers the running world's events to; nullptr (the default) drops
  // them. The installer keeps the sink alive until it installs nullptr.
  static void Install(InputSink* sink) {
    if (Context* context = Context::Current()) context->Provide<InputSink>(sink);
  }
  static InputSink* Installed() { return TryCurrent<InputSink>(); }
};

}  // namespace engine
