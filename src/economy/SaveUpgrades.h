#pragma once
#include <vector>

#include "economy/UpgradeData.h"

// The upgrade panel's stored file: one entry per row, in row order.
struct SaveUpgrades {
  std::vector<UpgradeData> _UpgradeData;

  static void Describe(engine::reflect::TypeBuilder<SaveUpgrades>& type);
  bool operator==(const SaveUpgrades&) const = default;
};
