#pragma once
#include "platform/physics/Collider.h"

namespace engine {

// A sphere of `radius` around the collider's centre. The node's scale stretches it evenly by its
// largest absolute axis, so it stays a sphere.
class SphereCollider : public Collider {
 public:
  // The fields a level designer sets.
  static void Describe(reflect::TypeBuilder<SphereCollider>& type);

  float radius() const { return radius_; }
  void SetRadius(float radius);

  // World radius after the node's scale.
  float worldRadius() const;
  ColliderShape shapeType() const override { return ColliderShape::Sphere; }
  Bounds3 bounds() const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
