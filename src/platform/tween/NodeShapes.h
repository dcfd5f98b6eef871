#pragma once
// What the node tweens do to a node: reading and writing its properties, and the paths of the
// turn, jump, punch and shake. Internal to the tween kit.
#include <cstdint>

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/scene/Node.h"
#include "platform/tween/TweenRecord.h"

namespace engine::tween_detail {

// Values keeps every kind's values in Vec4s.
inline Vec3 Xyz(const Vec4& v) { return {v.x, v.y, v.z}; }
inline Vec4 FromXyz(const Vec3& v) { return {v.x, v.y, v.z, 0.0f}; }
inline Quat ToQuat(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }
inline Vec4 FromQuat(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec4 FromColor(const Color& c) { return {c.r, c.g, c.b, c.a}; }
inline Color ToColor(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }

// Slerp from `from` to `to`, the shortest way, exact at both ends; overshoots for eases that do.
Quat SlerpValues(const Values& v, float e);

// The node of the tween's target scene object; nullptr once it is destroyed.
Node* NodeOf(const Timing& t);
Vec3 ReadVector(const Node& node, NodeProperty property);
// Writes the axes in `axes` and leaves the others as they are now (another tween may drive them).
void WriteVector(Node& node, NodeProperty property, std::uint8_t axes, Vec3 value);
Quat ReadRotation(const Node& node, NodeProperty property);
void WriteRotation(Node& node, NodeProperty property, const Quat& value);

// The rotation that keeps the node's tilt and roll and turns it about the vertical axis to face `point`.
Quat FacingAboutVertical(const Node& node, const Vec3& point);
// Arcs of `height` over the straight line; a whole number of arcs leaves no offset at the end.
Vec3 JumpPoint(const Values& v, float e);
// Swings toward the punch and back, `vibrato` times, fading to nothing at the end; the swings
// away from the punch are scaled by the elasticity.
float PunchWave(const Values& v, float e);
// The shake's offset from the original; zero at both ends.
Vec3 ShakeOffset(const Values& v, float e);
// A fresh seed for a shake's directions. Shakes keep out of the game's random sequence.
std::uint32_t NextShakeSeed();

}  // namespace engine::tween_detail
