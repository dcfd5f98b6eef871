#pragma once
#include <vector>

namespace engine::reflect {
template <class T>
class TypeBuilder;
}  // namespace engine::reflect

// An upgradable station's price tables and level, saved whole: a stored record replaces the
// scene's tables.
struct UpgradableData {
  // Per level index: what is still to pay when that level's payment begins.
  std::vector<int> price;
  // Per level index: the level's full price, the denominator of the fill ring.
  std::vector<int> totalPrice;
  int level = 0;

  static void Describe(engine::reflect::TypeBuilder<UpgradableData>& type);
  bool operator==(const UpgradableData&) const = default;
};
