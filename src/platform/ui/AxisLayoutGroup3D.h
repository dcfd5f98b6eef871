#pragma once
#include "platform/ui/LayoutGroup3D.h"

namespace engine {

namespace reflect {
template <class T>
class TypeBuilder;
}  // namespace reflect

// Slots in a single row along one axis: slot 0 at the padding, each next one `spacing` further
// along the axis (towards negative values when `spacing` is negative).
class AxisLayoutGroup3D : public LayoutGroup3D {
 public:
  static void Describe(reflect::TypeBuilder<AxisLayoutGroup3D>& type);

  Vec3 SlotPosition(int index) const override;

  LayoutAxis axis() const { return axis_; }
  void SetAxis(LayoutAxis axis) { axis_ = axis; }
  float spacing() const { return spacing_; }
  void SetSpacing(float spacing) { spacing_ = spacing; }

 private:
  LayoutAxis axis_ = LayoutAxis::Y;
  float spacing_ = 1.0f;
};

}  // namespace engine
