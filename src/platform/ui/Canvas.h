#pragma once
#include <array>
#include <utility>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {

namespace reflect {
template <class T>
class TypeBuilder;
template <class E>
struct EnumNames;
}  // namespace reflect

class RectTransform;

// The root of a user-interface tree. A screen-space canvas covers the screen: it places its node
// at the screen's centre, scaled by its CanvasScaler, so that the world positions of everything
// below it are drawable pixels. A world-space canvas is an ordinary node in the scene (a label
// over a zone), its rectangle in its node's units. Canvases draw every frame, lowest sorting
// order first (equal orders in the order they were enabled), each tree in child order; a
// disabled canvas draws nothing and takes no pointer. A canvas below another one draws as part
// of it. Only screen-space canvases take the pointer.
class Canvas : public Component {
 public:
  enum class RenderMode { ScreenSpace, WorldSpace };

  static void Describe(reflect::TypeBuilder<Canvas>& type);

  RenderMode renderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode mode) { renderMode_ = mode; }
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  bool isRootCanvas() const;
  // Pixels per canvas unit: the scaler's for a screen-space canvas, else 1.
  float scaleFactor() const;
  // Added with the canvas when the object has none.
  RectTransform& rectTransform() const;

  // A drawable pixel in the canvas's own frame (units from its centre).
  Vec2 ScreenToCanvasPoint(const Vec2& pixel) const;
  // Places a screen-space root canvas over the screen as it is now sized.
  void FitToScreen();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  RenderMode renderMode_ = RenderMode::ScreenSpace;
  int sortingOrder_ = 0;
};

}  // namespace engine

template <>
struct engine::reflect::EnumNames<engine::Canvas::RenderMode> {
  static constexpr std::array<std::pair<const char*, engine::Canvas::RenderMode>, 2> values{{
      {"ScreenSpace", engine::Canvas::RenderMode::ScreenSpace},
      {"WorldSpace", engine::Canvas::RenderMode::WorldSpace},
  }};
};
