#pragma once
// World conventions: Y up, X right, Z forward. Angles are degrees; Euler angles apply
// Z first, then X, then Y. A positive turn about X tilts the forward axis down.
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kNormalizeEpsilon = 1e-5f;

namespace axis {
inline constexpr Vec3 right{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 up{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 forward{0.0f, 0.0f, 1.0f};
}  // namespace axis

inline Quat IdentityQuat() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

// Unit vector, or the zero vector when the length is 1e-5 or less.
Vec3 Normalized(const Vec3& v);
float Magnitude(const Vec3& v);
float SqrMagnitude(const Vec3& v);
float Distance(const Vec3& a, const Vec3& b);

Vec3 Lerp(const Vec3& a, const Vec3& b, float t);  // t clamped to [0, 1]
Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
float InverseLerp(float a, float b, float value);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float MoveTowards(float current, float target, float maxDelta);
float Clamp01(float value);

// Rotations.
Quat AngleAxis(float degrees, const Vec3& axis);
Quat Euler(const Vec3& degrees);  // applies Z, then X, then Y
Quat Euler(float x, float y, float z);
Vec3 EulerAngles(const Quat& q);  // each angle in [0, 360)
// Rotation whose forward axis looks along `forward` with its up axis as close to `up` as possible.
// A zero `forward` gives the identity.
Quat LookRotation(const Vec3& forward, const Vec3& up = axis::up);
Quat Slerp(const Quat& a, const Quat& b, float t);  // t clamped, shortest way
Quat SlerpUnclamped(const Quat& a, const Quat& b, float t);
Quat Lerp(const Quat& a, const Quat& b, float t);  // normalised, shortest way, t clamped
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float Angle(const Quat& a, const Quat& b);      // degrees between two rotations
float Angle(const Vec3& from, const Vec3& to);  // degrees between two directions
Quat FromToRotation(const Vec3& from, const Vec3& to);
Quat Inverse(const Quat& q);
Quat NormalizedQuat(const Quat& q);
float DeltaAngle(float current, float target);  // shortest signed difference in degrees
float LerpAngle(float a, float b, float t);

bool Approximately(float a, float b);

}  // namespace engine
