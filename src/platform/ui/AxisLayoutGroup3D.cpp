/*
 * Places slots by stepping from the padding along one axis, and describes the axis and spacing to
 * reflection.
 */
#include "platform/ui/AxisLayoutGroup3D.h"

#include <algorithm>

#include "platform/reflect/Type.h"

namespace engine {

Vec3 AxisLayoutGroup3D::SlotPosition(int index) const {
  Vec3 position = padding();
  // Negative indexes share slot 0. With padding 1 and spacing 2 on this axis, index 3 gives 1 + 3
  // * 2 = 7.
  position[static_cast<int>(axis_)] += static_cast<float>(std::max(index, 0)) * spacing_;
  return position;
}

void AxisLayoutGroup3D::Describe(reflect::TypeBuilder<AxisLayoutGroup3D>& type) {
  type.Base<LayoutGroup3D>().Field("axis", &AxisLayoutGroup3D::axis_).Field("spacing", &AxisLayoutGroup3D::spacing_);
}

}  // namespace engine
