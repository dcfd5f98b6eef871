/*
 * Works out where an interface element sits by measuring its node from an anchor point on the
 * parent's rectangle. Position reads and writes run Sync first, which syncs the parent before
 * measuring against it. Sync remembers the parent and reference point it last used, and later
 * calls compare against them to decide whether to shift the node. Sizes are computed on request
 * through the chain of parents and are not stored.
 */
#include "platform/ui/RectTransform.h"

#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace engine {

namespace {

Vec2 LerpVec2(const Vec2& a, const Vec2& b, const Vec2& t) { return a + (b - a) * t; }

void SetLocalXY(Node& node, const Vec2& xy) {
  const Vec3 local = node.localPosition();
  if (local.x == xy.x && local.y == xy.y) return;
  node.SetLocalPosition(Vec3(xy, local.z));
}

}  // namespace

RectTransform* RectTransform::ParentRect() const {
  Node* parent = node().parent();
  return parent ? parent->sceneObject().GetComponent<RectTransform>() : nullptr;
}

// The pivot picks a point between the two anchors. With anchors 0 and 1 and pivot 0.25, a parent
// 200 wide with a centred pivot gives -100 + 200 * 0.25 = -50.
Vec2 RectTransform::AnchorReference(const RectTransform& parent) const {
  const PixelRect area = parent.rect();
  const Vec2 anchor = LerpVec2(anchorMin_, anchorMax_, pivot_);
  return Vec2(area.x, area.y) + Vec2(area.width, area.height) * anchor;
}

void RectTransform::Sync() const {
  // Top-down: a canvas fits itself to the screen, and every rectangle above is in line first.
  if (Canvas* canvas = sceneObject().GetComponent<Canvas>()) canvas->FitToScreen();
  if (drivenByCanvas_) return;
  const RectTransform* parent = ParentRect();
  if (parent) parent->Sync();
  const ObjectId parentId = parent ? parent->sceneObject().GetInstanceID() : ObjectId{};
  const Vec2 reference = parent ? AnchorReference(*parent) : Vec2(0.0f);
  Node& self = node();
  if (!synced_) {
    // Without a rect parent the node's x and y are the anchored position as they stand.
    if (parent) SetLocalXY(self, reference + anchoredPosition_);
  } else if (parentId == syncedParent_ && reference != syncedReference_) {
    // Moves the node by the reference's change alone, which keeps any offset set through the node.
    // If the reference goes from 400 to 500, a node at 380 lands on 480 and its anchored position
    // stays -20. A changed parent skips this, so the node keeps its local position and is measured
    // anew below.
    SetLocalXY(self, Vec2(self.localPosition()) + reference - syncedReference_);
  }
  synced_ = true;
  syncedParent_ = parentId;
  syncedReference_ = reference;
  anchoredPosition_ = Vec2(self.localPosition()) - reference;
}

void RectTransform::OnCreate() {
  // A canvas's own rectangle waits for the canvas, which may not know its render mode yet.
  if (!sceneObject().GetComponent<Canvas>()) Sync();
}

Vec2 RectTransform::anchoredPosition() const {
  Sync();
  return Vec2(node().localPosition()) - syncedReference_;
}

void RectTransform::SetAnchoredPosition(const Vec2& position) {
  Sync();
  SetLocalXY(node(), syncedReference_ + position);
  anchoredPosition_ = position;
}

template <class Change>
void RectTransform::Reanchor(Change change) {
  // Must be read before the change, while the old anchors still define the reference. Clearing
  // synced_ then makes Sync place the node afresh from this value.
  const Vec2 kept = anchoredPosition();
  change();
  synced_ = false;  // the reference moves with the anchors; the anchored position stays
  anchoredPosition_ = kept;
  Sync();
}

void RectTransform::SetAnchorMin(const Vec2& anchor) {
  Reanchor([&] { anchorMin_ = anchor; });
}
void RectTransform::SetAnchorMax(const Vec2& anchor) {
  Reanchor([&] { anchorMax_ = anchor; });
}
void RectTransform::SetAnchors(const Vec2& min, const Vec2& max) {
  Reanchor([&] {
    anchorMin_ = min;
    anchorMax_ = max;
  });
}
void RectTransform::SetPivot(const Vec2& pivot) {
  Reanchor([&] { pivot_ = pivot; });
}

Vec2 RectTransform::size() const {
  const RectTransform* parent = ParentRect();
  if (!parent) return sizeDelta_;
  // A parent 800 wide with anchors 0 and 1 and a delta of -20 gives 780.
  return parent->size() * (anchorMax_ - anchorMin_) + sizeDelta_;
}

void RectTransform::SetSize(const Vec2& wanted) { sizeDelta_ += wanted - size(); }

PixelRect RectTransform::rect() const {
  const Vec2 extent = size();
  return {-pivot_.x * extent.x, -pivot_.y * extent.y, extent.x, extent.y};
}

PixelRect RectTransform::worldRect() const {
  Sync();
  const PixelRect local = rect();
  const Mat4& toWorld = node().localToWorld();
  Vec2 low(0.0f), high(0.0f);
  // Bit 0 of the corner picks the right side and bit 1 the top. Corner 0 seeds both bounds, since
  // starting from zero would stretch the box to the world origin.
  for (int corner = 0; corner < 4; ++corner) {
    const Vec4 point(local.x + ((corner & 1) ? local.width : 0.0f), local.y + ((corner & 2) ? local.height : 0.0f),
                     0.0f, 1.0f);
    const Vec2 world(toWorld * point);
    low = corner == 0 ? world : glm::min(low, world);
    high = corner == 0 ? world : glm::max(high, world);
  }
  return {low.x, low.y, high.x - low.x, high.y - low.y};
}

Vec2 RectTransform::WorldToLocalPoint(const Vec2& world) const {
  Sync();
  return Vec2(node().InverseTransformPoint(Vec3(world, node().position().z)));
}

void RectTransform::Describe(reflect::TypeBuilder<RectTransform>& type) {
  type.Field("anchorMin", &RectTransform::anchorMin_)
      .Field("anchorMax", &RectTransform::anchorMax_)
      .Field("pivot", &RectTransform::pivot_)
      .Field("sizeDelta", &RectTransform::sizeDelta_)
      .Field("anchoredPosition", &RectTransform::anchoredPosition_);
}

}  // namespace engine
