#pragma once
#include <string>

#include "platform/core/Color.h"
#include "platform/scene/Component.h"

namespace engine {

// A text label on a canvas or in the world.
class Text : public Component {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  Color color() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }
  float fontSize() const { return fontSize_; }
  void SetFontSize(float size) { fontSize_ = size; }

 private:
  std::string text_;
  Color color_ = Color::White();
  float fontSize_ = 48.0f;
};

}  // namespace engine
