#include "platform/ui/Gui.h"

#include <string>

#include "platform/core/Screen.h"

namespace engine {

void Gui::Label(const GuiRect& rect, std::string_view text, const GuiStyle& style) {
  if (text.empty()) return;
  ScreenDrawList& list = ScreenDrawList::Main();
  ScreenText run;
  const float screenHeight = static_cast<float>(Screen::height());
  run.rect = {rect.x, screenHeight - rect.y - rect.height, rect.width, rect.height};
  run.fontSize = style.fontSize;
  run.color = style.color;
  run.align = style.alignment;
  run.wrap = style.wrap;
  if (!style.bold) {
    list.AddText(text, run);
    return;
  }
  // Kept between calls so that a label drawn every frame allocates nothing once warmed up.
  static std::string bold;
  bold.assign("<b>").append(text).append("</b>");
  run.richText = true;
  list.AddText(bold, run);
}

}  // namespace engine
