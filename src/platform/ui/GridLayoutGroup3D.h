#pragma once
#include "platform/ui/LayoutGroup3D.h"

namespace engine {

namespace reflect {
template <class T>
class TypeBuilder;
}  // namespace reflect

// Slots in a 3D grid: rows of `constraintCount` cells along the start axis, stacked
// `secondCount` deep along the second axis (0: without bound), and then in layers along the
// remaining axis. Slot 0 sits at the padding (moved by the alignment of the bounded rows); each
// further cell is one cell size plus spacing away, towards `direction` (a sign per axis).
class GridLayoutGroup3D : public LayoutGroup3D {
 public:
  static void Describe(reflect::TypeBuilder<GridLayoutGroup3D>& type);

  Vec3 SlotPosition(int index) const override;

  Vec3 cellSize() const { return cellSize_; }
  void SetCellSize(const Vec3& size) { cellSize_ = size; }
  Vec3 spacing() const { return spacing_; }
  void SetSpacing(const Vec3& spacing) { spacing_ = spacing; }
  LayoutAxis startAxis() const { return startAxis_; }
  LayoutAxis secondAxis() const { return secondAxis_; }
  // The two must differ; the layers grow along the third axis.
  void SetAxes(LayoutAxis start, LayoutAxis second);
  int constraintCount() const { return constraintCount_; }
  void SetConstraintCount(int count);  // at least 1
  int secondCount() const { return secondCount_; }
  void SetSecondCount(int count);  // 0 for no bound
  LayoutAlignment alignment() const { return alignment_; }
  void SetAlignment(LayoutAlignment alignment) { alignment_ = alignment; }
  Vec3 direction() const { return direction_; }
  void SetDirection(const Vec3& signs);  // each component's sign counts; 0 counts as positive

 private:
  Vec3 cellSize_{1.0f};
  Vec3 spacing_{0.0f};
  LayoutAxis startAxis_ = LayoutAxis::X;
  LayoutAxis secondAxis_ = LayoutAxis::Z;
  int constraintCount_ = 2;
  int secondCount_ = 0;
  LayoutAlignment alignment_ = LayoutAlignment::Start;
  Vec3 direction_{1.0f};
};

}  // namespace engine
