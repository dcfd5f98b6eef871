#pragma once
#include <string_view>

#include "platform/core/Math.h"
#include "platform/input/KeyCode.h"

namespace engine {

// What sees the pointer and typed text before the game does: the user interface. Input asks it
// about every press first; a press it takes (with that pointer's moves and release) never
// reaches the joystick. Positions are drawable pixels with (0,0) at the bottom-left.
class InputInterceptor {
 public:
  virtual ~InputInterceptor() = default;

  // True when the press lands on the interface.
  virtual bool PointerDown(int pointerId, const Vec2& pixel) = 0;
  virtual void PointerMove(int pointerId, const Vec2& pixel) = 0;
  virtual void PointerUp(int pointerId, const Vec2& pixel) = 0;
  // True while something (a focused text field) takes the keyboard: keys pressed then go here
  // and not to the game's keys and axes.
  virtual bool WantsKeyboard() const = 0;
  virtual void KeyDown(KeyCode key) = 0;
  virtual void TextInput(std::string_view utf8) = 0;
};

}  // namespace engine
