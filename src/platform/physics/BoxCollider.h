#pragma once
#include "platform/physics/Collider.h"

namespace engine {

// A box of `size` (full edge lengths in the node's frame) around the collider's centre.
class BoxCollider : public Collider {
 public:
  Vec3 size() const { return size_; }
  void SetSize(const Vec3& size) { size_ = size; }

  Bounds3 bounds() const override;

 private:
  Vec3 size_{1.0f};
};

}  // namespace engine
