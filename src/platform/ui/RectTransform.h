#pragma once
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/ScreenDrawList.h"
#include "platform/scene/Component.h"

namespace engine {

namespace reflect {
template <class T>
class TypeBuilder;
}  // namespace reflect

// The rectangle of a user-interface element in its node's frame. Anchors pick two points of the
// parent's rectangle as fractions of it (equal anchors pin the element to one point, spread
// anchors stretch it with the parent), the pivot is the point of the element that the node's
// position marks, and the size is the anchors' span plus `sizeDelta`.
//
// The node stays the one authority on position, so tweens and code move UI elements by their
// node as they move anything else. The anchored position is the node's x and y measured from the
// anchor point; when the parent's rectangle changes (a new screen size) the node is shifted so
// the anchored position holds. Re-parenting keeps the node where it is. The anchored position
// that data gives an element is applied when the element first takes its place (its creation
// hook, or its first use if that comes earlier). Under a screen-space
// canvas, world positions are drawable pixels with (0,0) at the bottom-left.
class RectTransform : public Component {
 public:
  static void Describe(reflect::TypeBuilder<RectTransform>& type);

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  void SetAnchorMin(const Vec2& anchor);
  void SetAnchorMax(const Vec2& anchor);
  void SetAnchors(const Vec2& min, const Vec2& max);
  // (0,0) is the bottom-left corner, (1,1) the top-right.
  Vec2 pivot() const { return pivot_; }
  void SetPivot(const Vec2& pivot);
  Vec2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(const Vec2& sizeDelta) { sizeDelta_ = sizeDelta; }

  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(const Vec2& position);

  // The rectangle's size, after the anchors have stretched it over the parent.
  Vec2 size() const;
  // Sets `sizeDelta` so that size() becomes `size` under the current anchors.
  void SetSize(const Vec2& size);
  // In the node's own frame: the pivot is at the origin.
  PixelRect rect() const;
  // The box around the rectangle's corners in the world (drawable pixels under a screen-space
  // canvas), so a rotated element answers with its bounding box.
  PixelRect worldRect() const;
  // A point of the world plane z = the node's (a drawable pixel under a screen-space canvas) in
  // the node's frame.
  Vec2 WorldToLocalPoint(const Vec2& world) const;

  // Brings the node (and the rectangles above it) in line with the parent's current rectangle;
  // a screen-space canvas fits itself to the screen here. Every query does this itself, and the
  // canvases do it before they draw, so a new element takes its place on first use.
  void Sync() const;

  void OnCreate() override;

 private:
  friend class Canvas;

  RectTransform* ParentRect() const;
  // The anchor point for this pivot, in the parent's frame.
  Vec2 AnchorReference(const RectTransform& parent) const;
  template <class Change>
  void Reanchor(Change change);

  Vec2 anchorMin_{0.5f};
  Vec2 anchorMax_{0.5f};
  Vec2 pivot_{0.5f};
  Vec2 sizeDelta_{100.0f};
  // As of the last sync; what files give is applied at the first sync under a rect parent.
  mutable Vec2 anchoredPosition_{0.0f};

  mutable bool synced_ = false;
  mutable ObjectId syncedParent_{};
  mutable Vec2 syncedReference_{0.0f};
  bool drivenByCanvas_ = false;  // a screen-space canvas places this node itself
};

}  // namespace engine
