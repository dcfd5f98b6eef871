/*
 * Finds the graphic under a pixel by walking canvases and their nodes in the order given, and
 * finds the component that should handle it by walking back up. Each match overwrites the one
 * before, so the last one visited wins. The canvases must therefore arrive sorted from back to
 * front.
 */
#include "platform/ui/UiRaycaster.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {

bool Holds(const PixelRect& rect, const Vec2& p) {
  return p.x >= rect.x && p.x <= rect.x + rect.width && p.y >= rect.y && p.y <= rect.y + rect.height;
}

}  // namespace

Graphic* UiRaycaster::Raycast(const std::vector<Canvas*>& canvases, const Vec2& pixel) {
  Graphic* hit = nullptr;
  for (Canvas* canvas : canvases) {
    if (canvas->renderMode() != Canvas::RenderMode::ScreenSpace) continue;
    // Fitting comes before the walk, so rectangles are tested against the current screen size.
    canvas->FitToScreen();
    Visit(canvas->node(), pixel, true, hit);
  }
  return hit;
}

void UiRaycaster::Visit(const Node& node, const Vec2& pixel, bool isRoot, Graphic*& hit) {
  const SceneObject& object = node.sceneObject();
  if (!object.activeSelf()) return;
  if (!isRoot) {
    const Canvas* nested = object.GetComponent<Canvas>();
    if (nested && !nested->enabled()) return;
  }
  // Returning here drops the group's own graphics as well as its children.
  if (const CanvasGroup* group = object.GetComponent<CanvasGroup>();
      group && group->enabled() && !group->blocksRaycasts())
    return;
  for (const auto& component : object.components()) {
    auto* graphic = dynamic_cast<Graphic*>(component.get());
    if (!graphic || !graphic->IsAlive() || !graphic->enabled() || !graphic->raycastTarget()) continue;
    const RectTransform* rect = graphic->rectTransform();
    if (rect && Holds(rect->worldRect(), pixel)) hit = graphic;
  }
  // Children come after the node's own graphics, so a child's match replaces its parent's.
  for (const Node* child : node.children()) Visit(*child, pixel, false, hit);
}

Component* UiRaycaster::HandlerFor(const Graphic& graphic) {
  for (const Node* n = &graphic.node(); n; n = n->parent()) {
    const SceneObject& object = n->sceneObject();
    for (const auto& component : object.components())
      if (dynamic_cast<PointerHandler*>(component.get()) && component->isActiveAndEnabled()) return component.get();
    // Checked after the components, so a handler on the root canvas's own object is still found.
    const Canvas* canvas = object.GetComponent<Canvas>();
    if (canvas && canvas->isRootCanvas()) break;
  }
  return nullptr;
}

}  // namespace engine
