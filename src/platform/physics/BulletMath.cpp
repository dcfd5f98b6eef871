/*
 * Converts vectors, rotations and poses between the engine and Bullet, and chains or inverts rigid
 * poses without scale.
 */
#include "platform/physics/BulletMath.h"

#include <btBulletDynamicsCommon.h>

#include "platform/scene/Node.h"

namespace engine::detail {

btVector3 ToBullet(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
btQuaternion ToBullet(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
btTransform ToBullet(const Pose& pose) { return btTransform(ToBullet(pose.rotation), ToBullet(pose.position)); }
Vec3 FromBullet(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
// The engine's constructor takes w first, Bullet's takes it last.
Quat FromBullet(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
Pose FromBullet(const btTransform& t) { return Pose{FromBullet(t.getOrigin()), FromBullet(t.getRotation())}; }

Pose Compose(const Pose& a, const Pose& b) {
  // Normalising keeps rounding errors from building up over repeated products.
  return Pose{a.position + a.rotation * b.position, NormalizedQuat(a.rotation * b.rotation)};
}

Pose Invert(const Pose& pose) {
  const Quat inverse = Inverse(pose.rotation);
  // Composing a pose with its inverse gives identity: position (1, 0, 0) without rotation inverts
  // to (-1, 0, 0).
  return Pose{inverse * -pose.position, inverse};
}

Pose NodePose(const Node& node) { return Pose{node.position(), node.rotation()}; }

Pose ShapePose(const Node& node, const Vec3& center) { return Pose{node.TransformPoint(center), node.rotation()}; }

}  // namespace engine::detail
