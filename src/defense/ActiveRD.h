#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/NodeRef.h"

namespace engine {
class Animator;
class CharacterJoint;
class Rigidbody;
namespace reflect {
template <class T>
class TypeBuilder;
template <class E>
struct EnumNames;
}  // namespace reflect
}  // namespace engine

// Where a character's ragdoll stands. `Hibs` moves a fallen enemy from IsActivated to
// WaitForStablePosition itself.
enum class ActiveState { BlendToAnimation = 0, WaitForStablePosition = 1, IsActivated = 2, IsAnimated = 3 };

// The enemy's ragdoll, on the character's root node. Knocked down, the animator stops and the body
// parts below the root become physical bodies thrown by a force. Getting up, the root is moved
// under the fallen hips and down to the floor, the animator restarts from its default state, and
// for RagdollToAnimationBlendTime every node is blended from its ragdoll pose into the animation.
// The hips' box collider stays enabled in every state, so the hips keep meeting trigger zones.
class ActiveRD : public engine::Component {
 public:
  static constexpr float RagdollToAnimationBlendTime = 0.5f;
  static constexpr float kExplosionRadius = 7.0f;
  static constexpr float kUfoUpwardsModifier = -0.5f;
  static constexpr float kUpwardsModifier = 0.25f;

  // One body part as it was found on start.
  struct RigidComponent {
    engine::Ref<engine::Rigidbody> RigidBody;
    engine::Ref<engine::CharacterJoint> Joint;
    engine::Vec3 ConnectedAnchorDefault{0.0f};
  };

  // One node of the character, with the local pose the get-up found (Stored) and the one the
  // blend wrote last (Priv): a pose that still equals Priv is one nothing else has touched since.
  // Bind is the local pose the node had when it was recorded, on the first start.
  class TransformComponent {
   public:
    explicit TransformComponent(engine::Node& node);

    engine::NodeRef Transform;
    engine::Quat PrivRotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Quat StoredRotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Vec3 PrivPosition{0.0f};
    engine::Vec3 StoredPosition{0.0f};
    engine::Quat BindRotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Vec3 BindPosition{0.0f};
  };

  static void Describe(engine::reflect::TypeBuilder<ActiveRD>& type);

  // Goes limp and throws every part: with `isExplosion` an explosion impulse from `Direction` (a
  // point), otherwise a velocity change of `Direction` × `Force` (a direction). The root leaves
  // its parent, keeping its world pose.
  void RagdollIn(engine::Vec3 Direction, float Force, bool isExplosion, bool isUfo);
  // A limp body starts getting up on the next frame.
  void RagdollOut();
  void GetUp();
  // Parts physical (`Activate`) or carried by the animation; the hips' box collider stays on.
  void ActivateRagdollParts(bool Activate);
  // Height of the floor below the hips over the root, ignoring the character's own colliders and
  // trigger volumes; `currentY` when there is no floor.
  float GetDistanceToFloor(float currentY);
  // Moves the root by `shiftPos` and the hips back by as much, so the body stays where it lies.
  void MoveNodeWithoutChildren(engine::Vec3 shiftPos);
  // Standing as on the first start, wherever the body lay: animated from the default state, every
  // part kinematic, every node below the root in its bind pose. The root's own pose is left alone.
  void ReturnToBindPose();

  ActiveState State = ActiveState::IsAnimated;
  engine::Ref<engine::Animator> m_Animator;
  std::string AnimationName;

 private:
  float _ragdollingEndTime = 0.0f;
  std::vector<RigidComponent> _rigidbodys;
  std::vector<TransformComponent> _transforms;

 public:
  engine::NodeRef HipsTransfrom;
  engine::NodeRef LeftUpperLegTransfroms;
  engine::NodeRef RightUpperLegTransfroms;

 private:
  engine::Vec3 _storedHipsPosition{0.0f};
  engine::Vec3 _storedHipsPositionPrivAnim{0.0f};
  engine::Vec3 _storedHipsPositionPrivBlend{0.0f};

  void RecordParts();
  void RecordNodes(engine::Node& node);
  void BlendHips(float ragdollWeight);
  void BlendNode(TransformComponent& record, float ragdollWeight);

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnLateUpdate() override;
};

template <>
struct engine::reflect::EnumNames<ActiveState> {
  static constexpr std::array<std::pair<const char*, ActiveState>, 4> values{{
      {"BlendToAnimation", ActiveState::BlendToAnimation},
      {"WaitForStablePosition", ActiveState::WaitForStablePosition},
      {"IsActivated", ActiveState::IsActivated},
      {"IsAnimated", ActiveState::IsAnimated},
  }};
};
