#include "defense/ActiveRD.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"

using engine::Node;
using engine::Quat;
using engine::Vec3;

namespace {

constexpr float kSamePosition = 1e-10f;     // squared distance
constexpr float kSameRotation = 0.999999f;  // dot product of the quaternions

// Turns `from` towards `to` by `t` of the angle between them while the length goes linearly from
// one length to the other, so a bone's offset swings round its parent instead of cutting across.
Vec3 SlerpVectors(const Vec3& from, const Vec3& to, float t) {
  t = engine::Clamp01(t);
  const float fromLength = glm::length(from);
  const float toLength = glm::length(to);
  if (fromLength < engine::kNormalizeEpsilon || toLength < engine::kNormalizeEpsilon) return engine::Lerp(from, to, t);
  const Vec3 fromDirection = from / fromLength;
  const Vec3 toDirection = to / toLength;
  const float length = fromLength + (toLength - fromLength) * t;
  const float cosine = std::clamp(glm::dot(fromDirection, toDirection), -1.0f, 1.0f);
  if (cosine > 0.9999f) return engine::Normalized(engine::LerpUnclamped(fromDirection, toDirection, t)) * length;
  Vec3 turnAxis = glm::cross(fromDirection, toDirection);
  if (engine::SqrMagnitude(turnAxis) < 1e-12f) {
    // Opposite directions: any axis across them does.
    turnAxis = glm::cross(fromDirection, std::abs(fromDirection.x) < 0.9f ? engine::axis::right : engine::axis::up);
  }
  const Quat turn = glm::angleAxis(std::acos(cosine) * t, glm::normalize(turnAxis));
  return (turn * fromDirection) * length;
}

// The hits below a getting-up body, kept from one get-up to the next by every ragdoll so that
// measuring the floor allocates nothing once warm.
std::vector<engine::RaycastHit>& FloorHits() {
  static std::vector<engine::RaycastHit> hits;
  return hits;
}

}  // namespace

ActiveRD::TransformComponent::TransformComponent(Node& node)
    : Transform(node), BindRotation(node.localRotation()), BindPosition(node.localPosition()) {}

void ActiveRD::Describe(engine::reflect::TypeBuilder<ActiveRD>& type) {
  type.Field("State", &ActiveRD::State)
      .Field("m_Animator", &ActiveRD::m_Animator)
      .Field("AnimationName", &ActiveRD::AnimationName)
      .Field("HipsTransfrom", &ActiveRD::HipsTransfrom)
      .Field("LeftUpperLegTransfroms", &ActiveRD::LeftUpperLegTransfroms)
      .Field("RightUpperLegTransfroms", &ActiveRD::RightUpperLegTransfroms);
  type.Operation("RagdollOut", &ActiveRD::RagdollOut).Operation("GetUp", &ActiveRD::GetUp);
}

void ActiveRD::OnStart() {
  RecordParts();
  ActivateRagdollParts(false);
  State = ActiveState::IsAnimated;
  _transforms.clear();
  RecordNodes(node());
}

void ActiveRD::RecordParts() {
  _rigidbodys.clear();
  for (engine::Rigidbody* body : sceneObject().GetComponentsInChildren<engine::Rigidbody>()) {
    if (&body->sceneObject() == &sceneObject()) continue;
    engine::CharacterJoint* joint = body->sceneObject().GetComponent<engine::CharacterJoint>();
    _rigidbodys.push_back({body, joint, joint ? joint->connectedAnchor() : Vec3(0.0f)});
  }
}

void ActiveRD::RecordNodes(Node& from) {
  _transforms.emplace_back(from);
  for (Node* child : from.children()) RecordNodes(*child);
}

void ActiveRD::OnUpdate() {
  if (State == ActiveState::WaitForStablePosition) GetUp();
}

void ActiveRD::RagdollIn(Vec3 Direction, float Force, bool isExplosion, bool isUfo) {
  node().SetParent(nullptr, true);
  ActivateRagdollParts(true);
  if (engine::Animator* animator = m_Animator.get()) animator->SetEnabled(false);
  State = ActiveState::IsActivated;
  for (const RigidComponent& part : _rigidbodys) {
    engine::Rigidbody* body = part.RigidBody.get();
    if (!body) continue;
    if (isExplosion) {
      body->AddExplosionForce(Force, Direction, kExplosionRadius, isUfo ? kUfoUpwardsModifier : kUpwardsModifier,
                              engine::ForceMode::Impulse);
    } else {
      body->AddForce(Direction * Force, engine::ForceMode::VelocityChange);
    }
  }
}

void ActiveRD::RagdollOut() {
  if (State == ActiveState::IsActivated) State = ActiveState::WaitForStablePosition;
}

void ActiveRD::GetUp() {
  _ragdollingEndTime = engine::Time::time();
  State = ActiveState::BlendToAnimation;
  _storedHipsPositionPrivAnim = Vec3(0.0f);
  _storedHipsPositionPrivBlend = Vec3(0.0f);
  Node* hips = HipsTransfrom.get();
  if (hips) {
    _storedHipsPosition = hips->position();
    Vec3 shift = hips->position() - node().position();
    shift.y = GetDistanceToFloor(shift.y);
    MoveNodeWithoutChildren(shift);
  }
  for (TransformComponent& record : _transforms) {
    const Node* recorded = record.Transform.get();
    if (!recorded) continue;
    record.StoredRotation = record.PrivRotation = recorded->localRotation();
    record.StoredPosition = record.PrivPosition = recorded->localPosition();
  }
  if (engine::Animator* animator = m_Animator.get()) {
    animator->SetEnabled(true);
    animator->Rebind();
  }
  ActivateRagdollParts(false);
}

void ActiveRD::ReturnToBindPose() {
  State = ActiveState::IsAnimated;
  _ragdollingEndTime = 0.0f;
  _storedHipsPosition = _storedHipsPositionPrivAnim = _storedHipsPositionPrivBlend = Vec3(0.0f);
  ActivateRagdollParts(false);
  for (TransformComponent& record : _transforms) {
    Node* recorded = record.Transform.get();
    if (!recorded || recorded == &node()) continue;
    recorded->SetLocalPosition(record.BindPosition);
    recorded->SetLocalRotation(record.BindRotation);
    record.PrivRotation = record.StoredRotation = engine::Quat(1.0f, 0.0f, 0.0f, 0.0f);
    record.PrivPosition = record.StoredPosition = Vec3(0.0f);
  }
  if (engine::Animator* animator = m_Animator.get()) {
    animator->SetEnabled(true);
    animator->Rebind();
  }
}

// The hips' own box collider is left on rather than switched off and on again, which would tell
// the trigger zones the hips are in that they left and came back.
void ActiveRD::ActivateRagdollParts(bool Activate) {
  engine::BoxCollider* hipsBox =
      HipsTransfrom ? HipsTransfrom->sceneObject().GetComponent<engine::BoxCollider>() : nullptr;
  for (const RigidComponent& part : _rigidbodys) {
    engine::Rigidbody* body = part.RigidBody.get();
    if (!body) continue;
    if (engine::Collider* collider = body->sceneObject().GetComponent<engine::Collider>())
      collider->SetEnabled(Activate || collider == hipsBox);
    body->SetIsKinematic(!Activate);
  }
  if (hipsBox) hipsBox->SetEnabled(true);
}

// Trigger volumes are zones, not floors, so they are left out.
float ActiveRD::GetDistanceToFloor(float currentY) {
  const Node* hips = HipsTransfrom.get();
  if (!hips) return currentY;
  std::optional<float> floorY;
  std::vector<engine::RaycastHit>& hits = FloorHits();
  engine::Physics::RaycastAllNonAlloc(hips->position(), -engine::axis::up, hits, engine::Physics::kInfinity,
                                      engine::Physics::kDefaultRaycastLayers, engine::QueryTriggerInteraction::Ignore);
  for (const engine::RaycastHit& hit : hits) {
    if (hit.collider->node().IsChildOf(node())) continue;
    if (!floorY || hit.point.y > *floorY) floorY = hit.point.y;
  }
  return floorY ? *floorY - node().position().y : currentY;
}

void ActiveRD::MoveNodeWithoutChildren(Vec3 shiftPos) {
  if (Node* hips = HipsTransfrom.get()) hips->SetPosition(hips->position() - shiftPos);
  node().SetPosition(node().position() + shiftPos);
}

void ActiveRD::OnLateUpdate() {
  if (State != ActiveState::BlendToAnimation) return;
  const float blended = engine::Clamp01((engine::Time::time() - _ragdollingEndTime) / RagdollToAnimationBlendTime);
  const float ragdollWeight = 1.0f - blended;
  BlendHips(ragdollWeight);
  for (TransformComponent& record : _transforms) BlendNode(record, ragdollWeight);
  if (ragdollWeight <= 0.0f) State = ActiveState::IsAnimated;
}

// A hips position still equal to the one the blend wrote last frame is one the animator did not
// move this frame; the animated position it had before is kept as the blend's target then.
void ActiveRD::BlendHips(float ragdollWeight) {
  Node* hips = HipsTransfrom.get();
  if (!hips) return;
  if (engine::SqrMagnitude(hips->position() - _storedHipsPositionPrivBlend) >= kSamePosition)
    _storedHipsPositionPrivAnim = hips->position();
  hips->SetPosition(engine::Lerp(_storedHipsPositionPrivAnim, _storedHipsPosition, ragdollWeight));
  _storedHipsPositionPrivBlend = hips->position();
}

// Only what something else (the animator) changed since the last write is blended: a node
// nothing moves keeps its ragdoll pose.
void ActiveRD::BlendNode(TransformComponent& record, float ragdollWeight) {
  Node* target = record.Transform.get();
  if (!target) return;
  if (glm::dot(record.PrivRotation, target->localRotation()) <= kSameRotation) {
    target->SetLocalRotation(engine::Slerp(target->localRotation(), record.StoredRotation, ragdollWeight));
    record.PrivRotation = target->localRotation();
  }
  if (engine::SqrMagnitude(target->localPosition() - record.PrivPosition) >= kSamePosition) {
    target->SetLocalPosition(SlerpVectors(target->localPosition(), record.StoredPosition, ragdollWeight));
    record.PrivPosition = target->localPosition();
  }
}
