#pragma once
#include "platform/core/Math.h"

namespace engine {

// A component on a child of a 3D layout group that moves itself to its slot. When the group lets
// items place themselves it hands the slot here instead of moving the child.
class LayoutItem3D {
 public:
  virtual ~LayoutItem3D() = default;
  // `localPosition` is in the group node's frame.
  virtual void TakeLayoutSlot(const Vec3& localPosition) = 0;
};

}  // namespace engine
