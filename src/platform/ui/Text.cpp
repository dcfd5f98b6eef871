/*
 * Turns a label's settings into one text entry on the draw list, or none when the text is empty.
 */
#include "platform/ui/Text.h"

#include "platform/reflect/Type.h"

namespace engine {

void Text::Draw(ScreenDrawList& list, const Placement& placement) const {
  if (text_.empty()) return;
  ScreenText style;
  style.rect = placement.rect;
  // The scale applies to the font size alone: 48 at scale 0.5 becomes 24, while the rectangle is
  // passed on unchanged.
  style.fontSize = fontSize_ * placement.scale;
  style.color = Tinted(placement.tint);
  style.align = alignment_;
  style.wrap = wrap_;
  style.richText = richText_;
  list.AddText(text_, style);
}

void Text::Describe(reflect::TypeBuilder<Text>& type) {
  type.Base<Graphic>()
      .Field("text", &Text::text_)
      .Field("fontSize", &Text::fontSize_)
      .Field("alignment", &Text::alignment_)
      .Field("richText", &Text::richText_)
      .Field("wrap", &Text::wrap_);
}

}  // namespace engine
