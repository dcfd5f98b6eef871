#pragma once
#include <string_view>

#include "platform/core/Color.h"
#include "platform/render/ScreenDrawList.h"

namespace engine {

// A rectangle of the immediate-mode pass: pixels from the screen's top-left corner, y down.
struct GuiRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

struct GuiStyle {
  float fontSize = 14.0f;
  Color color = Color::White();
  TextAlign alignment = TextAlign::UpperLeft;
  bool bold = false;
  bool wrap = false;
};

// The immediate-mode label pass: calls made from Component::OnGui add text to this frame's draw
// list (ScreenDrawList::Main), over the canvases and the joystick.
class Gui {
 public:
  static void Label(const GuiRect& rect, std::string_view text, const GuiStyle& style);
};

}  // namespace engine
