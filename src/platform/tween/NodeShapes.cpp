/*
 * Computes the values that node tweens show from a tween's stored numbers and its eased progress
 * `e`, and reads and writes the node properties involved. The jump, punch and shake functions
 * depend on their arguments alone, so a tween can be posed at any progress in any order. Only the
 * shake seed counter keeps state between calls.
 */
#include "platform/tween/NodeShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenPlayer.h"

namespace engine::tween_detail {

namespace {
// Each step can be undone, so different inputs give different results; 0 maps to 0.
std::uint32_t Hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

// Keeps the top 24 bits, which a float holds exactly, so the result is in [0, 1) and never rounds
// up to 1.
float UnitFloat(std::uint32_t bits) { return static_cast<float>(bits >> 8) * (1.0f / 16777216.0f); }

// An even spread of z and of the angle around it gives directions spread evenly over the sphere.
Vec3 SphereDirection(std::uint32_t seed) {
  const float z = 2.0f * UnitFloat(Hash(seed)) - 1.0f;
  const float phi = 2.0f * std::numbers::pi_v<float> * UnitFloat(Hash(seed ^ 0x9e3779b9u));
  // Rounding could take the difference just below zero, where the root would be NaN.
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(phi), r * std::sin(phi), z};
}

// Key `k` of a shake: zero at both ends; between them the direction flips from key to key,
// each turned off the line by up to `randomness` degrees, and the size fades.
Vec3 ShakeKey(const Values& v, int k) {
  // Also covers an ease that overshoots: keys outside the shake give no offset.
  if (k <= 0 || k >= v.count) return Vec3(0.0f);
  const std::uint32_t keySeed = Hash(v.seed + static_cast<std::uint32_t>(k) * 0x632be5abu);
  const float angle = (2.0f * UnitFloat(keySeed) - 1.0f) * v.param;
  Vec3 direction = AngleAxis(angle, SphereDirection(keySeed)) * SphereDirection(v.seed);
  if (k % 2 == 0) direction = -direction;
  // With a count of 10, key 1 has 0.9 of the strength and key 9 has 0.1.
  const float fade = 1.0f - static_cast<float>(k) / static_cast<float>(v.count);
  return Xyz(v.to) * direction * fade;
}

}  // namespace

Quat SlerpValues(const Values& v, float e) {
  // The ends return the stored rotation itself, free of slerp rounding.
  if (e == 0.0f) return ToQuat(v.from);
  if (e == 1.0f) return ToQuat(v.to);
  return SlerpUnclamped(ToQuat(v.from), ToQuat(v.to), e);
}

Node* NodeOf(const Timing& t) {
  Object* object = handles::Resolve(t.targetSlot, t.targetGeneration);
  return object ? &static_cast<SceneObject*>(object)->node() : nullptr;
}

Vec3 ReadVector(const Node& node, NodeProperty property) {
  switch (property) {
    case NodeProperty::Position:
      return node.position();
    case NodeProperty::LocalPosition:
      return node.localPosition();
    default:
      // Stands for local scale; a rotation property must not be passed here.
      return node.localScale();
  }
}

void WriteVector(Node& node, NodeProperty property, std::uint8_t axes, Vec3 value) {
  if (axes != 0b111) {
    // Read at write time: with axes 0b010, x and z keep what the node has at this moment.
    const Vec3 now = ReadVector(node, property);
    for (int i = 0; i < 3; ++i)
      if (!(axes & (1 << i))) value[i] = now[i];
  }
  switch (property) {
    case NodeProperty::Position:
      node.SetPosition(value);
      break;
    case NodeProperty::LocalPosition:
      node.SetLocalPosition(value);
      break;
    default:
      node.SetLocalScale(value);
      break;
  }
}

Quat ReadRotation(const Node& node, NodeProperty property) {
  return property == NodeProperty::Rotation ? node.rotation() : node.localRotation();
}

void WriteRotation(Node& node, NodeProperty property, const Quat& value) {
  if (property == NodeProperty::Rotation) {
    node.SetRotation(value);
  } else {
    node.SetLocalRotation(value);
  }
}

Quat FacingAboutVertical(const Node& node, const Vec3& point) {
  const Quat now = node.rotation();
  const Vec3 to = point - node.position();
  // A point straight above or below gives no heading, so the node stays as it is.
  if (to.x * to.x + to.z * to.z <= kNormalizeEpsilon * kNormalizeEpsilon) return now;
  // Yaw 0 faces +z and a point toward +x gives 90, so a node at yaw 30 turns by 60.
  const float yaw = glm::degrees(std::atan2(to.x, to.z));
  // Euler angles apply Y last, so turning about the world's vertical axis changes the yaw alone.
  return NormalizedQuat(AngleAxis(yaw - EulerAngles(now).y, axis::up) * now);
}

Vec3 JumpPoint(const Values& v, float e) {
  Vec3 p = Mix(Xyz(v.from), Xyz(v.to), e);
  const float hops = e * static_cast<float>(v.count);
  const float u = hops - std::floor(hops);
  // The parabola peaks at `param` when u is 0.5: with 2 jumps, e = 0.25 is the top of the first.
  p.y += v.param * 4.0f * u * (1.0f - u);
  return p;
}

float PunchWave(const Values& v, float e) {
  float wave = std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(v.count) * e);
  if (wave < 0.0f) wave *= v.param;
  // The fade makes the end exactly zero, which the sine alone would miss by rounding.
  return (1.0f - e) * wave;
}

Vec3 ShakeOffset(const Values& v, float e) {
  const float keys = e * static_cast<float>(v.count);
  const int k = static_cast<int>(std::floor(keys));
  // With a count of 10, e = 0.25 lies halfway between keys 2 and 3.
  return Mix(ShakeKey(v, k), ShakeKey(v, k + 1), keys - static_cast<float>(k));
}

std::uint32_t NextShakeSeed() {
  static std::uint32_t shakes = 0;
  // Counted up before hashing, so the first seed comes from 1; the same order of calls gives the
  // same seeds in every run.
  return Hash(++shakes);
}

}  // namespace engine::tween_detail
