/*
 * Keeps a canvas known to the UiSystem while it is enabled and fits a screen-space root canvas to
 * the screen. FitToScreen combines isRootCanvas and scaleFactor to set the rectangle's size in
 * canvas units and the node's world placement in pixels. It has to run again after the screen,
 * scaler or render mode changes, since the setters store values without refitting.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Context.h"
#include "platform/core/Screen.h"
#include "platform/reflect/Type.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace engine {

void Canvas::OnCreate() {
  if (!sceneObject().GetComponent<RectTransform>()) sceneObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  if (UiSystem* ui = TryCurrent<UiSystem>()) ui->Register(*this);
}

void Canvas::OnDisable() {
  if (UiSystem* ui = TryCurrent<UiSystem>()) ui->Unregister(*this);
}

bool Canvas::isRootCanvas() const {
  // The search starts at the parent, and a disabled canvas above still counts, because enabled
  // state is not checked.
  for (const Node* n = node().parent(); n; n = n->parent())
    if (n->sceneObject().GetComponent<Canvas>()) return false;
  return true;
}

float Canvas::scaleFactor() const {
  if (renderMode_ != RenderMode::ScreenSpace) return 1.0f;
  const CanvasScaler* scaler = sceneObject().GetComponent<CanvasScaler>();
  if (!scaler || !scaler->enabled()) return 1.0f;
  const float scale =
      scaler->ScaleFactorFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) *
      Screen::uiScale();
  // A zero or negative product becomes 1, so FitToScreen can divide by the result.
  return scale > 0.0f ? scale : 1.0f;
}

RectTransform& Canvas::rectTransform() const {
  RectTransform* rect = sceneObject().GetComponent<RectTransform>();
  return rect ? *rect : sceneObject().AddComponent<RectTransform>();
}

Vec2 Canvas::ScreenToCanvasPoint(const Vec2& pixel) const { return rectTransform().WorldToLocalPoint(pixel); }

void Canvas::FitToScreen() {
  RectTransform& rect = rectTransform();
  // Written before the early return so that the flag also clears when the canvas turns world-space
  // or moves below another canvas.
  rect.drivenByCanvas_ = renderMode_ == RenderMode::ScreenSpace && isRootCanvas();
  if (!rect.drivenByCanvas_) return;
  const float scale = scaleFactor();
  const Vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  Node& self = node();
  rect.pivot_ = Vec2(0.5f);
  // A 2160 by 3000 pixel screen at scale 2 gives a canvas of 1080 by 1500 units.
  rect.sizeDelta_ = screen / scale;
  // Compared first: an unchanged canvas must not mark every node below it for recomputation.
  const Vec3 centre(screen * 0.5f, 0.0f);
  if (self.position() != centre) self.SetPosition(centre);
  if (self.rotation() != IdentityQuat()) self.SetRotation(IdentityQuat());
  Vec3 wanted(scale, scale, 1.0f);
  if (const Node* parent = self.parent()) {
    const Vec3 above = parent->lossyScale();
    // Cancels the parent's scale: for a canvas scale of 3 under a parent scaled by 2, the local
    // scale is 1.5. A parent with a zero component is ignored to avoid dividing by zero.
    if (above.x != 0.0f && above.y != 0.0f && above.z != 0.0f) wanted /= above;
  }
  if (self.localScale() != wanted) self.SetLocalScale(wanted);
}

void Canvas::Describe(reflect::TypeBuilder<Canvas>& type) {
  type.Field("renderMode", &Canvas::renderMode_).Field("sortingOrder", &Canvas::sortingOrder_);
}

}  // namespace engine
