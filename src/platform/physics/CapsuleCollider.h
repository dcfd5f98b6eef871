#pragma once
#include "platform/physics/Collider.h"

namespace engine {
namespace reflect {
template <class T>
class TypeBuilder;
}

// A capsule around the collider's centre: a cylinder along `direction` (0 = X, 1 = Y, 2 = Z of the
// node) capped by two half spheres. `height` is the full length, caps included; a height below
// twice the radius gives a sphere. The node's scale stretches the length by its scale along the
// direction and the radius by the larger of the two other absolute scales.
class CapsuleCollider : public Collider {
 public:
  static void Describe(reflect::TypeBuilder<CapsuleCollider>& type);

  float radius() const { return radius_; }
  void SetRadius(float radius);
  float height() const { return height_; }
  void SetHeight(float height);
  int direction() const { return direction_; }
  void SetDirection(int axis);  // clamped to 0..2

  // World sizes after the node's scale.
  float worldRadius() const;
  float worldHeight() const;  // never below twice the world radius
  ColliderShape shapeType() const override { return ColliderShape::Capsule; }
  Bounds3 bounds() const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine
