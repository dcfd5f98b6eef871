#pragma once
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class Canvas;
class Component;
class Graphic;
class Node;

// Finds what the pointer touches on the screen-space canvases: the topmost (last drawn)
// raycast-target graphic whose rectangle holds the pixel, skipping inactive objects, disabled
// graphics and canvases, and everything below a canvas group that does not block raycasts.
class UiRaycaster {
 public:
  static Graphic* Raycast(const std::vector<Canvas*>& canvases, const Vec2& pixel);
  // The nearest active pointer handler at or above the graphic, up to its canvas; nullptr when
  // there is none (the graphic only blocks).
  static Component* HandlerFor(const Graphic& graphic);

 private:
  static void Visit(const Node& node, const Vec2& pixel, bool isRoot, Graphic*& hit);
};

}  // namespace engine
