#pragma once
#include "platform/physics/Collider.h"

namespace engine {

// A box of `size` (full edge lengths in the node's frame) around the collider's centre.
class BoxCollider : public Collider {
 public:
  // The fields a level designer sets.
  static void Describe(reflect::TypeBuilder<BoxCollider>& type);

  Vec3 size() const { return size_; }
  void SetSize(const Vec3& size);

  ColliderShape shapeType() const override { return ColliderShape::Box; }
  Bounds3 bounds() const override;

 private:
  Vec3 size_{1.0f};
};

}  // namespace engine
