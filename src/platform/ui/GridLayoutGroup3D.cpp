/*
 * Turns a slot index into a local position. The index is split into cell coordinates along the
 * start, second and third axes; these are shifted by the alignment, multiplied by cell size plus
 * spacing, signed by the direction and added to the padding. The setters keep the settings in
 * range, and SlotPosition checks them again as it reads them.
 */
#include "platform/ui/GridLayoutGroup3D.h"

#include <algorithm>
#include <cassert>

#include "platform/reflect/Type.h"

namespace engine {

namespace {

// Relies on LayoutAxis listing X, Y, Z in that order, since the value indexes a Vec3.
int AxisIndex(LayoutAxis axis) { return static_cast<int>(axis); }

float AlignmentShare(LayoutAlignment alignment) {
  switch (alignment) {
    case LayoutAlignment::Start:
      return 0.0f;
    case LayoutAlignment::Center:
      return 0.5f;
    case LayoutAlignment::End:
      return 1.0f;
  }
  return 0.0f;
}

}  // namespace

void GridLayoutGroup3D::SetAxes(LayoutAxis start, LayoutAxis second) {
  assert(start != second && "a grid needs two different axes");
  // With asserts compiled out, an equal pair is ignored and the old axes stay.
  if (start == second) return;
  startAxis_ = start;
  secondAxis_ = second;
}

void GridLayoutGroup3D::SetConstraintCount(int count) { constraintCount_ = std::max(count, 1); }
void GridLayoutGroup3D::SetSecondCount(int count) { secondCount_ = std::max(count, 0); }

void GridLayoutGroup3D::SetDirection(const Vec3& signs) {
  for (int k = 0; k < 3; ++k) direction_[k] = signs[k] < 0.0f ? -1.0f : 1.0f;
}

Vec3 GridLayoutGroup3D::SlotPosition(int index) const {
  index = std::max(index, 0);
  // Values read from a file skip the setters' checks.
  const int perRow = std::max(constraintCount_, 1);
  const int rowsPerLayer = std::max(secondCount_, 0);
  const int start = AxisIndex(startAxis_);
  const int second = secondAxis_ != startAxis_ ? AxisIndex(secondAxis_) : (start + 1) % 3;
  // The indices 0, 1 and 2 add up to 3, so X (0) and Z (2) leave Y (1).
  const int third = 3 - start - second;

  Vec3 cell{0.0f};       // the slot's cell coordinates along x, y, z
  Vec3 rowLength{1.0f};  // cells along each axis, 1 where unbounded (so no alignment shift)
  cell[start] = static_cast<float>(index % perRow);
  rowLength[start] = static_cast<float>(perRow);
  const int rows = index / perRow;
  // With 2 cells per row and 3 rows per layer, slot 7 is cell 1 of row 3, which is row 0 of layer
  // 1.
  if (rowsPerLayer > 0) {
    cell[second] = static_cast<float>(rows % rowsPerLayer);
    cell[third] = static_cast<float>(rows / rowsPerLayer);
    rowLength[second] = static_cast<float>(rowsPerLayer);
  } else {
    cell[second] = static_cast<float>(rows);
  }

  const float share = AlignmentShare(alignment_);
  Vec3 position = padding();
  for (int k = 0; k < 3; ++k) {
    const float pitch = cellSize_[k] + spacing_[k];
    const float sign = direction_[k] < 0.0f ? -1.0f : 1.0f;
    // A centred row of 3 shifts back by (3 - 1) * 0.5 = 1 cell, so its cells land at -1, 0 and 1
    // pitches. An axis whose row length stayed 1 gets no shift.
    position[k] += sign * (cell[k] - (rowLength[k] - 1.0f) * share) * pitch;
  }
  return position;
}

void GridLayoutGroup3D::Describe(reflect::TypeBuilder<GridLayoutGroup3D>& type) {
  type.Base<LayoutGroup3D>()
      .Field("cellSize", &GridLayoutGroup3D::cellSize_)
      .Field("spacing", &GridLayoutGroup3D::spacing_)
      .Field("startAxis", &GridLayoutGroup3D::startAxis_)
      .Field("secondAxis", &GridLayoutGroup3D::secondAxis_)
      .Field("constraintCount", &GridLayoutGroup3D::constraintCount_)
      .Field("secondCount", &GridLayoutGroup3D::secondCount_)
      .Field("alignment", &GridLayoutGroup3D::alignment_)
      .Field("direction", &GridLayoutGroup3D::direction_);
}

}  // namespace engine
