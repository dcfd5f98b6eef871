#pragma once
#include <vector>

#include "defense/LevelWeapon.h"
#include "framework/Singleton.h"
#include "framework/UpgradeEmployeeType.h"
#include "platform/core/Ref.h"
#include "platform/core/Subscription.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

class Canon;
class UFO;
class UpgradeManager;
class WeaponStacker;

// Knows the level's stations and puts an operator on the one whose id the upgrade panel names.
class WeaponManager : public KORVEL::Singleton<WeaponManager> {
 public:
  static void Describe(engine::reflect::TypeBuilder<WeaponManager>& type);

  void OnCapacityChange(UpgradeEmployeeType upgradeEmployeeType, float capacity);

  // Only the first entry is used.
  std::vector<LevelWeapon> _LevelWeapons;

 private:
  engine::Ref<UpgradeManager> _upgradeManager;
  engine::Subscription onCapacityChange_;

 public:
  std::vector<engine::Ref<Canon>> _Canons;
  std::vector<engine::Ref<UFO>> _Ufos;
  // Every cannon, then every UFO.
  std::vector<engine::Ref<WeaponStacker>> _WeaponStackers;

 protected:
  void OnStart() override;
};
