#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Node.h"
#include "platform/tween/Tween.h"

// Tweens of scene nodes. The node's scene object is the target: the tween dies quietly with it.
// Start values are read when the tween starts (after its delay). The axis forms drive one axis
// and leave the others to whatever else moves the node.
namespace engine::Tweens {

Tween Move(Node& node, const Vec3& end, float duration);
Tween MoveX(Node& node, float end, float duration);
Tween MoveY(Node& node, float end, float duration);
Tween MoveZ(Node& node, float end, float duration);
Tween LocalMove(Node& node, const Vec3& end, float duration);
Tween LocalMoveX(Node& node, float end, float duration);
Tween LocalMoveY(Node& node, float end, float duration);
Tween LocalMoveZ(Node& node, float end, float duration);

// World rotation, the shortest way (a speed for SetSpeedBased is in degrees per second).
Tween Rotate(Node& node, const Quat& end, float duration);
Tween Rotate(Node& node, const Vec3& endEulerDegrees, float duration);
Tween LocalRotate(Node& node, const Quat& end, float duration);
Tween LocalRotate(Node& node, const Vec3& endEulerDegrees, float duration);
// Turns about the vertical axis only, until the node's forward axis faces `point` seen from above;
// its tilt and roll stay. The turn is decided when the tween starts.
Tween TurnToFace(Node& node, const Vec3& point, float duration);

// Local scale.
Tween Scale(Node& node, const Vec3& end, float duration);
Tween Scale(Node& node, float end, float duration);
Tween ScaleX(Node& node, float end, float duration);
Tween ScaleY(Node& node, float end, float duration);
Tween ScaleZ(Node& node, float end, float duration);

// `jumps` arcs of `height` (above the straight line from start to end) ending exactly at `end`.
Tween Jump(Node& node, const Vec3& end, float height, int jumps, float duration);
Tween LocalJump(Node& node, const Vec3& localEnd, float height, int jumps, float duration);

// Scale swinging `vibrato` times toward start + punch and back, fading out and ending exactly at
// the start scale. With elasticity 1 the swings beyond the start are as large as those toward the
// punch; with 0 the scale never goes past the start.
Tween PunchScale(Node& node, const Vec3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
// Scale shaken about the start by up to `strength` on each axis, `vibrato` shakes fading out and
// ending exactly at the start scale; each shake turns up to `randomness` degrees off the last.
Tween ShakeScale(Node& node, float duration, const Vec3& strength, int vibrato = 10, float randomness = 90.0f);

}  // namespace engine::Tweens
