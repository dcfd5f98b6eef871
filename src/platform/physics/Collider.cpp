/*
 * Ties a collider to the running world's simulation and finds the body it moves with. OnEnable
 * enters the current world; disabling, shape changes and destruction go through record_ instead,
 * so they reach the scene that holds the collider whichever world is current.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Context.h"
#include "platform/physics/BulletScene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Type.h"
#include "platform/scene/SceneObject.h"

namespace engine {

namespace {
std::uint32_t lastCreationOrder = 0;
}

Collider::Collider() : creationOrder_(++lastCreationOrder) {}

Collider::~Collider() {
  if (record_) record_->scene->Forget(*record_);
}

void Collider::SetIsTrigger(bool isTrigger) {
  if (isTrigger_ == isTrigger) return;
  isTrigger_ = isTrigger;
  ShapeChanged();
}

void Collider::SetCenter(const Vec3& center) {
  if (center_ == center) return;
  center_ = center;
  ShapeChanged();
}

int Collider::layer() const { return sceneObject().layer(); }

Rigidbody* Collider::attachedRigidbody() const {
  // A mesh collider gets no body, even below an enabled Rigidbody.
  if (!isActiveAndEnabled() || shapeType() == ColliderShape::Mesh) return nullptr;
  // The search starts at the collider's own node and the nearest enabled body wins; a disabled one
  // is passed over and the climb goes on.
  for (Node* n = &node(); n; n = n->parent())
    for (const auto& component : n->sceneObject().components())
      if (auto* body = dynamic_cast<Rigidbody*>(component.get()); body && body->isActiveAndEnabled()) return body;
  return nullptr;
}

void Collider::OnEnable() {
  if (PhysicsWorld* world = TryCurrent<PhysicsWorld>()) world->Simulation().Enable(*this);
}

void Collider::OnDisable() {
  if (record_) record_->scene->Disable(*record_);
}

void Collider::ShapeChanged() {
  if (record_) record_->scene->ShapeChanged(*record_);
}

void Collider::Describe(reflect::TypeBuilder<Collider>& type) {
  type.Field("isTrigger", &Collider::isTrigger_).Field("center", &Collider::center_);
}

}  // namespace engine
