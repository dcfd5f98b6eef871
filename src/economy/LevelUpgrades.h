#pragma once
#include <vector>

#include "framework/UpgradeEmployeeType.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}  // namespace engine::reflect

// The kinds of upgrade a level offers, as the level designer lists them; the panel's rows decide.
struct LevelUpgrades {
  std::vector<UpgradeEmployeeType> _UpgradeTypes;

  static void Describe(engine::reflect::TypeBuilder<LevelUpgrades>& type);
};
