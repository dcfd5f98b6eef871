#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/ScreenDrawList.h"
#include "platform/ui/Graphic.h"

namespace engine {

class Canvas;
class Node;
class SceneObject;

// Fills a draw list from canvases, each tree depth first in child order. Rectangles are
// axis-aligned in the list, so an element turned within its canvas is drawn by its bounding box
// on a screen-space canvas; on a world-space canvas it opens a placement of its own so that it
// keeps its turn in the world.
class CanvasDrawer {
 public:
  void Draw(const std::vector<Canvas*>& canvases, ScreenDrawList& list);

 private:
  void DrawCanvas(Canvas& canvas);
  void DrawTree(const Node& node, float alpha, bool isRoot);
  void DrawGraphics(const SceneObject& object, float alpha);
  // Where `node`'s rectangle lands in the current placement; may begin a new world placement.
  Graphic::Placement Place(const Node& node, const PixelRect& local);

  ScreenDrawList* list_ = nullptr;
  bool worldSpace_ = false;
  Mat4 toPlacement_{1.0f};  // world to the current world-space placement's units
};

}  // namespace engine
