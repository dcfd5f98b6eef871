/*
 * Walks each canvas's node tree, multiplying alpha on the way down, and gives each live, enabled
 * graphic its rectangle, scale and tint so that it can add itself to the draw list. DrawCanvas
 * sets up the placement, DrawTree recurses, and DrawGraphics asks Place where each rectangle
 * lands. The list and the current placement are held in members between these calls, so the
 * private methods work only while Draw is running.
 */
#include "platform/ui/CanvasDrawer.h"

#include <cmath>

#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace engine {

namespace {

// True when `m` only scales and moves within the x-y plane, so a rectangle stays axis-aligned.
bool KeepsAxes(const Mat4& m) {
  // The tolerance grows with the matrix: a diagonal of 100, 100, 100 allows off-axis terms up to
  // 0.03, and a zero diagonal falls back to 1e-4.
  const float size = std::abs(m[0][0]) + std::abs(m[1][1]) + std::abs(m[2][2]);
  const float tolerance = 1e-4f * (size > 0.0f ? size : 1.0f);
  return std::abs(m[0][1]) <= tolerance && std::abs(m[1][0]) <= tolerance && std::abs(m[0][2]) <= tolerance &&
         std::abs(m[1][2]) <= tolerance && std::abs(m[2][0]) <= tolerance && std::abs(m[2][1]) <= tolerance;
}

PixelRect Bounds(const Mat4& m, const PixelRect& local) {
  Vec2 low(0.0f), high(0.0f);
  for (int corner = 0; corner < 4; ++corner) {
    const Vec4 point(local.x + ((corner & 1) ? local.width : 0.0f), local.y + ((corner & 2) ? local.height : 0.0f),
                     0.0f, 1.0f);
    const Vec2 placed(m * point);
    // The first corner replaces the zero start values, which would otherwise pull the box out to
    // the origin.
    low = corner == 0 ? placed : glm::min(low, placed);
    high = corner == 0 ? placed : glm::max(high, placed);
  }
  return {low.x, low.y, high.x - low.x, high.y - low.y};
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

void CanvasDrawer::Draw(const std::vector<Canvas*>& canvases, ScreenDrawList& list) {
  list_ = &list;
  for (Canvas* canvas : canvases) DrawCanvas(*canvas);
  list_ = nullptr;
}

void CanvasDrawer::DrawCanvas(Canvas& canvas) {
  canvas.FitToScreen();
  worldSpace_ = canvas.renderMode() == Canvas::RenderMode::WorldSpace;
  if (worldSpace_) {
    list_->BeginWorldCanvas(canvas.node().localToWorld());
    toPlacement_ = canvas.node().worldToLocal();
  }
  DrawTree(canvas.node(), 1.0f, true);
  if (worldSpace_) list_->EndWorldCanvas();
}

void CanvasDrawer::DrawTree(const Node& node, float alpha, bool isRoot) {
  const SceneObject& object = node.sceneObject();
  if (!object.activeSelf()) return;
  // A disabled nested canvas hides its whole subtree; the root's own enabled flag is not looked at
  // here.
  if (!isRoot) {
    const Canvas* nested = object.GetComponent<Canvas>();
    if (nested && !nested->enabled()) return;
  }
  // Alpha multiplies per level, so 0.5 inside 0.5 draws at 0.25; at 0 the subtree is skipped.
  if (const CanvasGroup* group = object.GetComponent<CanvasGroup>(); group && group->enabled()) alpha *= group->alpha();
  if (alpha <= 0.0f) return;
  if (const RectTransform* rect = object.GetComponent<RectTransform>()) rect->Sync();
  DrawGraphics(object, alpha);
  for (const Node* child : node.children()) DrawTree(*child, alpha, false);
}

void CanvasDrawer::DrawGraphics(const SceneObject& object, float alpha) {
  Color tint{1.0f, 1.0f, 1.0f, alpha};
  if (const Selectable* control = object.GetComponent<Selectable>(); control && control->enabled())
    tint = Multiply(tint, control->StateTint());
  for (const auto& component : object.components()) {
    const auto* graphic = dynamic_cast<const Graphic*>(component.get());
    if (!graphic || !graphic->IsAlive() || !graphic->enabled()) continue;
    const RectTransform* rect = graphic->rectTransform();
    Graphic::Placement placement = Place(object.node(), rect ? rect->rect() : PixelRect{});
    placement.tint = tint;
    graphic->Draw(*list_, placement);
  }
}

Graphic::Placement CanvasDrawer::Place(const Node& node, const PixelRect& local) {
  const Mat4& toWorld = node.localToWorld();
  Mat4 placed = worldSpace_ ? toPlacement_ * toWorld : toWorld;
  // A turned node becomes the placement itself, so its matrix turns into the identity. That
  // placement stays current for the nodes drawn next, so an unturned sibling may have to open
  // another one.
  if (worldSpace_ && !KeepsAxes(placed)) {
    list_->BeginWorldCanvas(toWorld);
    toPlacement_ = node.worldToLocal();
    placed = Mat4(1.0f);
  }
  // The scale is the length of the y column: a node stretched 2 in y gives 2, whatever its x
  // scale.
  return {Bounds(placed, local), glm::length(Vec3(placed[1])), Color::White()};
}

}  // namespace engine
