#pragma once
#include <cstdint>

#include "platform/core/Bounds3.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}  // namespace engine::reflect

namespace engine {

class Rigidbody;
namespace detail {
class BulletScene;
struct ColliderRecord;
}  // namespace detail

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

// Base of the shapes the physics world collides. A trigger reports overlaps instead of
// colliding. The shape sits at `center` in its node's frame and is stretched by the node's lossy
// scale. A collider belongs to the nearest enabled Rigidbody on its object or its parents and
// moves with it; a collider with no body there is static level geometry (it still follows its
// node when something moves it). It collides on its object's layer, through the collision matrix.
//
// While it is enabled on an active object it takes part in the simulation of the running
// PhysicsWorld; disabling it, deactivating or destroying its object takes it out and sends
// OnTriggerExit to the other side of each trigger overlap it had.
class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  // The fields a level designer sets, and the operations bindings may call.
  static void Describe(reflect::TypeBuilder<Collider>& type);

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool isTrigger);
  Vec3 center() const { return center_; }
  void SetCenter(const Vec3& center);
  int layer() const;
  // The body this collider moves with, or nullptr for a static collider.
  Rigidbody* attachedRigidbody() const;
  // Orders events and query results: colliders created earlier come first.
  std::uint32_t creationOrder() const { return creationOrder_; }

  virtual ColliderShape shapeType() const = 0;
  // World axis-aligned box around the shape as its node places it.
  virtual Bounds3 bounds() const = 0;

  void OnEnable() final;
  void OnDisable() final;

 protected:
  // Subclasses call this after changing a size, so that the simulation rebuilds the shape.
  void ShapeChanged();

 private:
  friend class detail::BulletScene;

  bool isTrigger_ = false;
  Vec3 center_{0.0f};
  std::uint32_t creationOrder_;
  detail::ColliderRecord* record_ = nullptr;  // owned by the physics world
};

}  // namespace engine
