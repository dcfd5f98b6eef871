/*
 * Switches a character between animator control and physics by changing colliders, kinematic flags
 * and the animator together. ToggleRagdoll drives both helper toggles, which take opposite senses:
 * true enables the parts' colliders, but true makes the parts' bodies kinematic, hence the negated
 * argument. Both work on the lists that GetComponents can fill.
 */
#include "defense/Ragdoll.h"

#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Type.h"
#include "platform/scene/SceneObject.h"

void Ragdoll::Describe(engine::reflect::TypeBuilder<Ragdoll>& type) {
  type.Field("_anim", &Ragdoll::_anim).Field("_cols", &Ragdoll::_cols).Field("_rb", &Ragdoll::_rb);
  type.Operation("ToggleColliderState", &Ragdoll::ToggleColliderState)
      .Operation("ToggleRigidbodyState", &Ragdoll::ToggleRigidbodyState)
      .Operation("GetComponents", &Ragdoll::GetComponents);
}

void Ragdoll::OnCreate() { ToggleRagdoll(false, engine::Vec3(0.0f), 0.0f); }

void Ragdoll::ToggleRagdoll(bool state, engine::Vec3 Direction, float Force) {
  ToggleColliderState(state);
  ToggleRigidbodyState(!state);
  if (engine::Animator* animator = _anim.get()) animator->SetEnabled(!state);
  if (!state) return;
  // The bodies must already be non-kinematic here, since a kinematic body ignores forces.
  // VelocityChange disregards mass, so a light hand and a heavy torso gain the same speed.
  for (const engine::Ref<engine::Rigidbody>& body : _rb)
    if (body) body->AddForce(Direction * Force, engine::ForceMode::VelocityChange);
}

// The own object's collider is switched last, so it ends opposite to the parts even when the
// list holds it too.
void Ragdoll::ToggleColliderState(bool state) {
  for (const engine::Ref<engine::Collider>& collider : _cols)
    if (collider) collider->SetEnabled(state);
  if (engine::Collider* own = sceneObject().GetComponent<engine::Collider>()) own->SetEnabled(!state);
}

void Ragdoll::ToggleRigidbodyState(bool state) {
  for (const engine::Ref<engine::Rigidbody>& body : _rb)
    if (body) body->SetIsKinematic(state);
  // Set last for the same reason as the own collider: GetComponents may list this body among the
  // parts.
  if (engine::Rigidbody* own = sceneObject().GetComponent<engine::Rigidbody>()) own->SetIsKinematic(!state);
}

void Ragdoll::GetComponents() {
  _anim = sceneObject().GetComponentInChildren<engine::Animator>();
  // Emptied first, so running this again replaces the entries instead of doubling them.
  _cols.clear();
  for (engine::Collider* collider : sceneObject().GetComponentsInChildren<engine::Collider>())
    _cols.push_back(collider);
  _rb.clear();
  for (engine::Rigidbody* body : sceneObject().GetComponentsInChildren<engine::Rigidbody>()) _rb.push_back(body);
}
