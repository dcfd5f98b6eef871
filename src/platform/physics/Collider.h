#pragma once
#include "platform/core/Bounds3.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {

// Base of the shapes the physics world collides. A trigger reports overlaps instead of
// colliding. The shape sits at `center` in its node's frame. The physics world that simulates
// the shapes and delivers their contacts comes with the physics module.
class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool isTrigger) { isTrigger_ = isTrigger; }
  Vec3 center() const { return center_; }
  void SetCenter(const Vec3& center) { center_ = center; }

  // World axis-aligned box around the shape as its node places it.
  virtual Bounds3 bounds() const = 0;

 private:
  bool isTrigger_ = false;
  Vec3 center_{0.0f};
};

}  // namespace engine
