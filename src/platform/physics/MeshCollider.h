#pragma once
#include <vector>

#include "platform/physics/Collider.h"

namespace engine {

// Level geometry from a list of triangles (every three corners in the node's frame make one;
// either winding collides). A mesh collider is always static: it never joins a Rigidbody, though
// it follows its node when something moves it. Good for floors, ramps and walls of any shape.
class MeshCollider : public Collider {
 public:
  const std::vector<Vec3>& triangles() const { return corners_; }
  // A trailing incomplete triangle is dropped.
  void SetTriangles(std::vector<Vec3> corners);

  ColliderShape shapeType() const override { return ColliderShape::Mesh; }
  Bounds3 bounds() const override;

 private:
  std::vector<Vec3> corners_;
  Bounds3 local_;
};

}  // namespace engine
