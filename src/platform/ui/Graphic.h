#pragma once
#include "platform/core/Color.h"
#include "platform/render/ScreenDrawList.h"
#include "platform/scene/Component.h"

namespace engine {

namespace reflect {
template <class T>
class TypeBuilder;
}  // namespace reflect

class RectTransform;

// Something a canvas draws in its element's rectangle: an image or a text. Graphics that are
// raycast targets are what the pointer hits; a hit goes to the nearest handler at or above the
// graphic (a button, a slider, a field), and a hit with no handler still keeps the press from
// the joystick.
class Graphic : public Component {
 public:
  static void Describe(reflect::TypeBuilder<Graphic>& type);

  Color color() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool target) { raycastTarget_ = target; }

  // The element's rectangle; nullptr when the object has none (the graphic then sits at the
  // node's origin with no size).
  RectTransform* rectTransform() const;

  // What the canvas knows when it draws the graphic: where its rectangle lands in the list's
  // units, how much bigger one of its units is there (for font sizes), and the colour that
  // multiplies its own (canvas groups' alpha, a button's state).
  struct Placement {
    PixelRect rect;
    float scale = 1.0f;
    Color tint = Color::White();
  };
  virtual void Draw(ScreenDrawList& list, const Placement& placement) const = 0;

 protected:
  explicit Graphic(bool raycastTarget) : raycastTarget_(raycastTarget) {}
  Color Tinted(const Color& tint) const;

 private:
  Color color_ = Color::White();
  bool raycastTarget_;
};

}  // namespace engine
