#pragma once
#include <array>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace engine {

namespace reflect {
template <class T>
class TypeBuilder;
template <class E>
struct EnumNames;
}  // namespace reflect

enum class LayoutAxis { X, Y, Z };
// Where a row of bounded length sits around the group's origin (plus padding): its first slot
// there, its middle, or its last.
enum class LayoutAlignment { Start, Center, End };

// Arranges the active children of its node in 3D slots, one per child in child order (inactive
// and destroyed children take no slot). Automatic groups move the children to their slots and re-run while
// enabled whenever the active children change. When items place themselves (the stacks, the
// cannon) the group runs only when asked and moves nothing: each child's LayoutItem3D receives
// its slot, and children without one are left alone. UpdateLayout works on a disabled group.
class LayoutGroup3D : public Component {
 public:
  static void Describe(reflect::TypeBuilder<LayoutGroup3D>& type);

  // Local position of slot `index` in the group node's frame.
  virtual Vec3 SlotPosition(int index) const = 0;

  bool itemsPlaceThemselves() const { return itemsPlaceThemselves_; }
  void SetItemsPlaceThemselves(bool manual) { itemsPlaceThemselves_ = manual; }
  Vec3 padding() const { return padding_; }
  void SetPadding(const Vec3& padding) { padding_ = padding; }

  void UpdateLayout();

  void OnEnable() override;
  void OnLateUpdate() override;

 private:
  bool ActiveChildrenChanged() const;

  bool itemsPlaceThemselves_ = false;
  Vec3 padding_{0.0f};
  std::vector<ObjectId> laidOut_;  // the active children at the last run, in order
};

}  // namespace engine

template <>
struct engine::reflect::EnumNames<engine::LayoutAxis> {
  static constexpr std::array<std::pair<const char*, engine::LayoutAxis>, 3> values{{
      {"X", engine::LayoutAxis::X},
      {"Y", engine::LayoutAxis::Y},
      {"Z", engine::LayoutAxis::Z},
  }};
};

template <>
struct engine::reflect::EnumNames<engine::LayoutAlignment> {
  static constexpr std::array<std::pair<const char*, engine::LayoutAlignment>, 3> values{{
      {"Start", engine::LayoutAlignment::Start},
      {"Center", engine::LayoutAlignment::Center},
      {"End", engine::LayoutAlignment::End},
  }};
};
