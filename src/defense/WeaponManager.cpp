#include "defense/WeaponManager.h"

#include <charconv>
#include <string>

#include "defense/Canon.h"
#include "defense/WeaponStacker.h"
#include "economy/UpgradeManager.h"
#include "framework/BoolPrefs.h"
#include "platform/reflect/Type.h"

namespace {

// The id in its shortest form: 1 gives "1", 2.5 gives "2.5".
std::string ShortestNumber(float value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

}  // namespace

void WeaponManager::Describe(engine::reflect::TypeBuilder<WeaponManager>& type) {
  type.Base<KORVEL::Singleton<WeaponManager>>();
  type.Field("_LevelWeapons", &WeaponManager::_LevelWeapons).Required();
}

void WeaponManager::OnStart() {
  _upgradeManager = UpgradeManager::Instance();
  if (UpgradeManager* upgrades = _upgradeManager.get())
    onCapacityChange_ = upgrades->OnCapacityChange.Subscribe(this, &WeaponManager::OnCapacityChange);
  _Canons.clear();
  if (!_LevelWeapons.empty()) _Canons = _LevelWeapons.front()._Canons;
  _WeaponStackers.clear();
  for (const engine::Ref<Canon>& cannon : _Canons) _WeaponStackers.emplace_back(cannon);
}

void WeaponManager::OnCapacityChange(UpgradeEmployeeType upgradeEmployeeType, float capacity) {
  if (upgradeEmployeeType != UpgradeEmployeeType::CannonOperator) return;
  for (const engine::Ref<Canon>& ref : _Canons) {
    Canon* cannon = ref.get();
    if (!cannon || cannon->id != capacity) continue;
    cannon->TakeOperator();
    KORVEL::BoolPrefs::Set("Cannon" + ShortestNumber(cannon->id), true);
  }
}
