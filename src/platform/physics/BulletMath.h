#pragma once
// Conversions between the engine's math types and Bullet's, for the physics sources (which
// include Bullet; this header only names its types).
#include "platform/core/Math.h"
#include "platform/physics/PhysicsRecords.h"

class btVector3;
class btQuaternion;
class btTransform;

namespace engine::detail {

btVector3 ToBullet(const Vec3& v);
btQuaternion ToBullet(const Quat& q);
btTransform ToBullet(const Pose& pose);
Vec3 FromBullet(const btVector3& v);
Quat FromBullet(const btQuaternion& q);
Pose FromBullet(const btTransform& t);

Pose Compose(const Pose& a, const Pose& b);  // a then b in a's frame
Pose Invert(const Pose& pose);
// The node's world position and rotation (its scale is left to the shapes).
Pose NodePose(const Node& node);
// Where a collider's shape sits: the node's pose moved to the collider's centre.
Pose ShapePose(const Node& node, const Vec3& center);

}  // namespace engine::detail
