#pragma once
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace engine {
namespace reflect {
template <class T>
class TypeBuilder;
}

class Rigidbody;
namespace detail {
class BulletScene;
class JointLinker;
struct JointRecord;
}  // namespace detail

// A ball joint with limits, for ragdolls: it holds the body on its own object to `connectedBody`
// (or to its place in the world when no body is connected) at `anchor`, and lets it twist about
// `axis` and swing within an elliptic cone. While either body is out of the simulation the joint
// holds nothing; once the connected body is destroyed it holds nothing for good.
//
// Frames: `anchor`, `axis` and `swingAxis` are in the own node's frame. The twist turns about
// `axis`; swing 1 turns about `swingAxis` and swing 2 about their cross product. Limits are in
// degrees either side of the pose the two bodies have when the joint first links them, which is
// also when `connectedAnchor` (the anchor in the connected node's frame) is recorded.
class CharacterJoint : public Component {
 public:
  static void Describe(reflect::TypeBuilder<CharacterJoint>& type);

  CharacterJoint();
  ~CharacterJoint() override;

  Rigidbody* connectedBody() const { return connectedBody_.get(); }
  void SetConnectedBody(Rigidbody* body);
  Vec3 anchor() const { return anchor_; }
  void SetAnchor(const Vec3& anchor);
  Vec3 axis() const { return axis_; }
  void SetAxis(const Vec3& axis);
  Vec3 swingAxis() const { return swingAxis_; }
  void SetSwingAxis(const Vec3& axis);
  float twistLimit() const { return twistLimit_; }
  void SetTwistLimit(float degrees);
  float swing1Limit() const { return swing1Limit_; }
  void SetSwing1Limit(float degrees);
  float swing2Limit() const { return swing2Limit_; }
  void SetSwing2Limit(float degrees);
  Vec3 connectedAnchor() const { return connectedAnchor_; }
  bool linked() const;

  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class detail::BulletScene;
  friend class detail::JointLinker;
  void Changed();

  Ref<Rigidbody> connectedBody_;
  Vec3 anchor_{0.0f};
  Vec3 axis_{1.0f, 0.0f, 0.0f};
  Vec3 swingAxis_{0.0f, 1.0f, 0.0f};
  float twistLimit_ = 20.0f;
  float swing1Limit_ = 40.0f;
  float swing2Limit_ = 40.0f;
  // Recorded when the joint first links, in the connected node's frame (the world without one).
  bool connectedRecorded_ = false;
  Vec3 connectedAnchor_{0.0f};
  Quat connectedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  detail::JointRecord* record_ = nullptr;  // owned by the physics world
};

}  // namespace engine
