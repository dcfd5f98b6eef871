#pragma once
#include <array>
#include <string>
#include <utility>

#include "platform/core/Color.h"
#include "platform/ui/Graphic.h"

namespace engine {

namespace reflect {
template <class T>
class TypeBuilder;
template <class E>
struct EnumNames;
}  // namespace reflect

// A text label on a canvas. With rich text (the default) the tags <b>, <i>, <color=#RRGGBB>,
// <color=#RRGGBBAA> and <size=N> (each with its closing tag) style parts of the text. Labels are
// not raycast targets unless asked, so a counter over the playfield does not eat joystick presses.
class Text : public Graphic {
 public:
  Text() : Graphic(false) {}

  static void Describe(reflect::TypeBuilder<Text>& type);

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  float fontSize() const { return fontSize_; }
  void SetFontSize(float size) { fontSize_ = size; }
  TextAlign alignment() const { return alignment_; }
  void SetAlignment(TextAlign alignment) { alignment_ = alignment; }
  bool richText() const { return richText_; }
  void SetRichText(bool rich) { richText_ = rich; }
  // Lines break at spaces to fit the rectangle's width.
  bool wrap() const { return wrap_; }
  void SetWrap(bool wrap) { wrap_ = wrap; }

  void Draw(ScreenDrawList& list, const Placement& placement) const override;

 private:
  std::string text_;
  float fontSize_ = 48.0f;
  TextAlign alignment_ = TextAlign::MiddleCenter;
  bool richText_ = true;
  bool wrap_ = false;
};

}  // namespace engine

template <>
struct engine::reflect::EnumNames<engine::TextAlign> {
  static constexpr std::array<std::pair<const char*, engine::TextAlign>, 9> values{{
      {"UpperLeft", engine::TextAlign::UpperLeft},
      {"UpperCenter", engine::TextAlign::UpperCenter},
      {"UpperRight", engine::TextAlign::UpperRight},
      {"MiddleLeft", engine::TextAlign::MiddleLeft},
      {"MiddleCenter", engine::TextAlign::MiddleCenter},
      {"MiddleRight", engine::TextAlign::MiddleRight},
      {"LowerLeft", engine::TextAlign::LowerLeft},
      {"LowerCenter", engine::TextAlign::LowerCenter},
      {"LowerRight", engine::TextAlign::LowerRight},
  }};
};
