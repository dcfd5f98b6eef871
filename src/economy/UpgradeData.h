#pragma once

namespace engine::reflect {
template <class T>
class TypeBuilder;
}  // namespace engine::reflect

// One row of the upgrade panel, as shown and as stored.
struct UpgradeData {
  // Purchases made + 1.
  int level = 1;
  // Price of the next purchase.
  int price = 0;
  // The row's value; for operator rows the id of the last station given an operator.
  float capacity = 0.0f;
  // Added to `capacity` by each purchase.
  float inc = 0.0f;

  static void Describe(engine::reflect::TypeBuilder<UpgradeData>& type);
  bool operator==(const UpgradeData&) const = default;
};
