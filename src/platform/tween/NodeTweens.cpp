/*
 * Turns each request to animate a node into a record in the current TweenStore and returns a
 * handle to it. The public functions choose a property and an end value, and the helpers above
 * them pass through Make, which creates the record, and then fill in what its kind needs. Nothing
 * here reads or moves the node's transform; the records only describe the motion. What `to` means
 * depends on the kind: an end value, a point to face, a punch offset or a shake strength.
 */
#include "platform/tween/NodeTweens.h"

#include <algorithm>

#include "platform/core/Context.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenStore.h"

namespace engine::Tweens {

using tween_detail::Entry;
using tween_detail::Kind;
using tween_detail::NodeProperty;
using tween_detail::TweenStore;
using tween_detail::Values;

namespace {
// Hands the new tween back through `tween`, because the return value is the record's Values, which
// the caller still has to fill: `to` for every kind, plus `param` and `count` for jumps, punches
// and shakes. The node's scene object becomes the target that the tween's life is tied to.
Values& Make(Kind kind, Node& node, NodeProperty property, float duration, Tween& tween) {
  TweenStore& store = Current<TweenStore>();
  const Entry e = store.Create(kind, &node.sceneObject());
  store.timing(e.index).duration = duration;
  store.timing(e.index).property = property;
  tween = Tween(e.index, e.generation);
  return store.values(e.index);
}

// The mask in `axes` has bit 0 for x, bit 1 for y and bit 2 for z; 0b111 drives the whole vector.
Tween Vector(Node& node, NodeProperty property, std::uint8_t axes, const Vec3& end, float duration) {
  Tween tween;
  Make(Kind::NodeVector, node, property, duration, tween).to = Vec4(end, 0.0f);
  Current<TweenStore>().timing(tween.index()).axes = axes;
  return tween;
}

// For axis 1 and end 5 this stores (0, 5, 0) with mask 0b010. The zeros are fillers, not end
// values: the mask keeps x and z out of the tween.
Tween Axis(Node& node, NodeProperty property, int axis, float end, float duration) {
  Vec3 value(0.0f);
  value[axis] = end;
  return Vector(node, property, static_cast<std::uint8_t>(1 << axis), value, duration);
}

Tween Rotation(Node& node, NodeProperty property, const Quat& end, float duration) {
  Tween tween;
  // Stored in x, y, z, w order, the order ToQuat reads back, although Quat's own constructor takes
  // w first.
  Make(Kind::NodeRotation, node, property, duration, tween).to = Vec4(end.x, end.y, end.z, end.w);
  return tween;
}

Tween Arcs(Node& node, NodeProperty property, const Vec3& end, float height, int jumps, float duration) {
  Tween tween;
  Values& v = Make(Kind::Jump, node, property, duration, tween);
  v.to = Vec4(end, 0.0f);
  v.param = height;
  // Zero or negative jumps count as one, so the path has at least one whole arc and still comes
  // down at `end`.
  v.count = std::max(jumps, 1);
  return tween;
}
}  // namespace

Tween Move(Node& node, const Vec3& end, float duration) {
  return Vector(node, NodeProperty::Position, 0b111, end, duration);
}
Tween MoveX(Node& node, float end, float duration) { return Axis(node, NodeProperty::Position, 0, end, duration); }
Tween MoveY(Node& node, float end, float duration) { return Axis(node, NodeProperty::Position, 1, end, duration); }
Tween MoveZ(Node& node, float end, float duration) { return Axis(node, NodeProperty::Position, 2, end, duration); }

Tween LocalMove(Node& node, const Vec3& end, float duration) {
  return Vector(node, NodeProperty::LocalPosition, 0b111, end, duration);
}
Tween LocalMoveX(Node& node, float end, float duration) {
  return Axis(node, NodeProperty::LocalPosition, 0, end, duration);
}
Tween LocalMoveY(Node& node, float end, float duration) {
  return Axis(node, NodeProperty::LocalPosition, 1, end, duration);
}
Tween LocalMoveZ(Node& node, float end, float duration) {
  return Axis(node, NodeProperty::LocalPosition, 2, end, duration);
}

Tween Rotate(Node& node, const Quat& end, float duration) {
  return Rotation(node, NodeProperty::Rotation, end, duration);
}
// The angles become a quaternion at once, so full turns are lost: 360 degrees about one axis is no
// turn at all, and from no rotation, 270 degrees goes 90 the other way.
Tween Rotate(Node& node, const Vec3& endEulerDegrees, float duration) {
  return Rotation(node, NodeProperty::Rotation, Euler(endEulerDegrees), duration);
}
Tween LocalRotate(Node& node, const Quat& end, float duration) {
  return Rotation(node, NodeProperty::LocalRotation, end, duration);
}
Tween LocalRotate(Node& node, const Vec3& endEulerDegrees, float duration) {
  return Rotation(node, NodeProperty::LocalRotation, Euler(endEulerDegrees), duration);
}

Tween TurnToFace(Node& node, const Vec3& point, float duration) {
  Tween tween;
  // `to` holds the point here, not a rotation; the facing can only be worked out from where the
  // node is when the tween starts.
  Make(Kind::NodeTurn, node, NodeProperty::Rotation, duration, tween).to = Vec4(point, 0.0f);
  return tween;
}

Tween Scale(Node& node, const Vec3& end, float duration) {
  return Vector(node, NodeProperty::LocalScale, 0b111, end, duration);
}
Tween Scale(Node& node, float end, float duration) { return Scale(node, Vec3(end), duration); }
Tween ScaleX(Node& node, float end, float duration) { return Axis(node, NodeProperty::LocalScale, 0, end, duration); }
Tween ScaleY(Node& node, float end, float duration) { return Axis(node, NodeProperty::LocalScale, 1, end, duration); }
Tween ScaleZ(Node& node, float end, float duration) { return Axis(node, NodeProperty::LocalScale, 2, end, duration); }

Tween Jump(Node& node, const Vec3& end, float height, int jumps, float duration) {
  return Arcs(node, NodeProperty::Position, end, height, jumps, duration);
}
Tween LocalJump(Node& node, const Vec3& localEnd, float height, int jumps, float duration) {
  return Arcs(node, NodeProperty::LocalPosition, localEnd, height, jumps, duration);
}

Tween PunchScale(Node& node, const Vec3& punch, float duration, int vibrato, float elasticity) {
  Tween tween;
  Values& v = Make(Kind::Punch, node, NodeProperty::LocalScale, duration, tween);
  // An offset from the start scale, not a scale to reach: a punch of 0.2 on a scale of 1 swings
  // toward 1.2.
  v.to = Vec4(punch, 0.0f);
  v.count = std::max(vibrato, 1);
  // Kept within 0 and 1, so that the swings away from the punch are never larger than those toward
  // it.
  v.param = std::clamp(elasticity, 0.0f, 1.0f);
  return tween;
}

Tween ShakeScale(Node& node, float duration, const Vec3& strength, int vibrato, float randomness) {
  Tween tween;
  Values& v = Make(Kind::Shake, node, NodeProperty::LocalScale, duration, tween);
  v.to = Vec4(strength, 0.0f);
  v.count = std::max(vibrato, 1);
  // Degrees between one shake and the next; 180 already allows a full reversal, so larger values
  // are cut to it.
  v.param = std::clamp(randomness, 0.0f, 180.0f);
  return tween;
}

}  // namespace engine::Tweens
