/*
 * Computes vector, angle and rotation maths, taking and returning degrees and converting to
 * radians just around the trigonometric calls. Lengths near zero get a defined answer instead of a
 * division: Normalized gives the zero vector, which the rotation builders test for, and
 * NormalizedQuat gives the identity. Slerp and RotateTowards both end in SlerpUnclamped, which
 * expects unit quaternions. The functions keep no state, so the order of calls is free.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

// fmod keeps the sign, so -30 becomes 330. A tiny negative such as -1e-6 rounds to exactly 360
// when 360 is added; the second test turns that into 0 and keeps the range half open.
float Wrap360(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f) wrapped += 360.0f;
  if (wrapped >= 360.0f) wrapped -= 360.0f;
  return wrapped;
}
}  // namespace

float Magnitude(const Vec3& v) { return std::sqrt(SqrMagnitude(v)); }
float SqrMagnitude(const Vec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
float Distance(const Vec3& a, const Vec3& b) { return Magnitude(a - b); }

Vec3 Normalized(const Vec3& v) {
  const float length = Magnitude(v);
  return length > kNormalizeEpsilon ? v / length : Vec3(0.0f);
}

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

// Also works for a falling range: (10, 0, 7) gives -3 / -10 = 0.3. An empty range gives 0.
float InverseLerp(float a, float b, float value) {
  if (a == b) return 0.0f;
  return Clamp01((value - a) / (b - a));
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  const Vec3 delta = target - current;
  const float distance = Magnitude(delta);
  // The zero test matters when maxDelta is negative, where equal points would otherwise divide by
  // zero.
  if (distance <= maxDelta || distance == 0.0f) return target;
  return current + delta / distance * maxDelta;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Quat AngleAxis(float degrees, const Vec3& axisDir) {
  const Vec3 n = Normalized(axisDir);
  if (n == Vec3(0.0f)) return IdentityQuat();
  return glm::angleAxis(degrees * kDegToRad, n);
}

Quat Euler(float x, float y, float z) {
  return AngleAxis(y, axis::up) * AngleAxis(x, axis::right) * AngleAxis(z, axis::forward);
}
Quat Euler(const Vec3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

Vec3 EulerAngles(const Quat& rotation) {
  // R = Ry * Rx * Rz; the matrix element m[2][1] (row 1, column 2) is -sin(x).
  const glm::mat3 m = glm::mat3_cast(NormalizedQuat(rotation));
  const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sinX);
  float y = 0.0f;
  float z = 0.0f;
  // Close to 90 degrees of X (from about 89.7), cos(x) nears zero and the elements used for Y and
  // Z carry too little to separate them.
  if (std::fabs(sinX) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: Y and Z turn about the same axis, keep Z at zero.
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {Wrap360(x * kRadToDeg), Wrap360(y * kRadToDeg), Wrap360(z * kRadToDeg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  const Vec3 z = Normalized(forward);
  if (z == Vec3(0.0f)) return IdentityQuat();
  Vec3 x = glm::cross(up, z);
  if (SqrMagnitude(x) <= kNormalizeEpsilon * kNormalizeEpsilon) {
    // Forward is parallel to up: any right axis will do; keep the turn minimal.
    return FromToRotation(axis::forward, z);
  }
  x = glm::normalize(x);
  const Vec3 y = glm::cross(z, x);
  return NormalizedQuat(glm::quat_cast(glm::mat3(x, y, z)));
}

// q and -q are the same rotation, so a negative dot product flips one end to take the shorter arc.
// Above 0.9995 sin(theta) is too small to divide by steadily, and a normalised straight blend is
// close enough.
Quat SlerpUnclamped(const Quat& a, const Quat& b, float t) {
  Quat end = b;
  float cosTheta = glm::dot(a, b);
  if (cosTheta < 0.0f) {
    end = -b;
    cosTheta = -cosTheta;
  }
  if (cosTheta > 0.9995f) return NormalizedQuat(a + (end - a) * t);
  const float theta = std::acos(cosTheta);
  const float sinTheta = std::sin(theta);
  return NormalizedQuat(a * (std::sin((1.0f - t) * theta) / sinTheta) + end * (std::sin(t * theta) / sinTheta));
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Quat Lerp(const Quat& a, const Quat& b, float t) {
  t = Clamp01(t);
  const Quat end = glm::dot(a, b) < 0.0f ? -b : b;
  return NormalizedQuat(a * (1.0f - t) + end * t);
}

// The dot product is the cosine of half the angle, hence the factor 2; its absolute value treats q
// and -q as equal. Rotations within about 0.16 degrees count as the same, which lets RotateTowards
// land exactly on its target.
float Angle(const Quat& a, const Quat& b) {
  const float d = std::min(std::fabs(glm::dot(NormalizedQuat(a), NormalizedQuat(b))), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRadToDeg;
}

float Angle(const Vec3& from, const Vec3& to) {
  const float denominator = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
  if (denominator < 1e-15f) return 0.0f;
  return std::acos(std::clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f)) * kRadToDeg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // With 90 degrees to go and maxDegrees 30, t is 1/3. Only the upper end is capped: a negative
  // maxDegrees turns away from the target.
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
  const Vec3 f = Normalized(from);
  const Vec3 t = Normalized(to);
  if (f == Vec3(0.0f) || t == Vec3(0.0f)) return IdentityQuat();
  const float d = glm::dot(f, t);
  if (d >= 1.0f - 1e-6f) return IdentityQuat();
  // For opposite directions the general formula below collapses to a zero quaternion. A half turn
  // about any perpendicular axis serves; the second cross product covers f lying along X.
  if (d <= -1.0f + 1e-6f) {
    Vec3 ortho = glm::cross(axis::right, f);
    if (SqrMagnitude(ortho) < 1e-6f) ortho = glm::cross(axis::up, f);
    return glm::angleAxis(3.14159265358979323846f, glm::normalize(ortho));
  }
  const Vec3 c = glm::cross(f, t);
  // Since w is 1 + cos and the vector part has length sin, normalising yields the half angle: at
  // 90 degrees (1, axis) becomes about (0.707, 0.707 axis).
  return NormalizedQuat(Quat(1.0f + d, c.x, c.y, c.z));
}

Quat Inverse(const Quat& q) { return glm::inverse(q); }

Quat NormalizedQuat(const Quat& q) {
  const float length = std::sqrt(glm::dot(q, q));
  return length > kNormalizeEpsilon ? q / length : IdentityQuat();
}

// The result lies in (-180, 180]: from 350 to 10 gives 20, from 10 to 350 gives -20.
float DeltaAngle(float current, float target) {
  float delta = Wrap360(target - current);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

// The result is not wrapped: from 350 to 10 at t = 1 it is 370.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

// The tolerance grows with the larger value, with a floor of 8e-7 so that values near zero can
// still match.
bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-7f * 8.0f);
}

}  // namespace engine
