/*
 * Gives cannons and UFOs their operators when the upgrade manager announces an operator upgrade.
 * OnStart copies the stations of the first level entry into one list per kind and a combined one;
 * OnCapacityChange later searches the list of the upgraded kind and records the operator through
 * BoolPrefs.
 */
#include "defense/WeaponManager.h"

#include <charconv>
#include <string>

#include "defense/Canon.h"
#include "defense/UFO.h"
#include "defense/WeaponStacker.h"
#include "economy/UpgradeManager.h"
#include "framework/BoolPrefs.h"
#include "platform/core/Log.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"

namespace {

// The id in its shortest form: 1 gives "1", 2.5 gives "2.5".
std::string ShortestNumber(float value) {
  // The shortest text of a float stays well under 32 characters, so the buffer can't run out;
  // to_chars writes no terminator, hence the end pointer.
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
  _Ufos.clear();
  if (_LevelWeapons.empty()) {
    std::string path = sceneObject().name();
    for (const engine::Node* up = node().parent(); up; up = up->parent()) path = up->sceneObject().name() + "/" + path;
    engine::Log::Warning("WeaponManager " + path + " has no level weapons; no station gets an operator");
  } else {
    _Canons = _LevelWeapons.front()._Canons;
    _Ufos = _LevelWeapons.front()._Ufos;
  }
  _WeaponStackers.clear();
  for (const engine::Ref<Canon>& cannon : _Canons) _WeaponStackers.emplace_back(cannon);
  for (const engine::Ref<UFO>& ufo : _Ufos) _WeaponStackers.emplace_back(ufo);
}

// For the two operator upgrades capacity carries a station's id, not an amount, and has to equal
// it exactly. The search doesn't stop at a match, so stations sharing an id all get an operator;
// other upgrade types are ignored.
void WeaponManager::OnCapacityChange(UpgradeEmployeeType upgradeEmployeeType, float capacity) {
  if (upgradeEmployeeType == UpgradeEmployeeType::CannonOperator) {
    for (const engine::Ref<Canon>& ref : _Canons) {
      Canon* cannon = ref.get();
      if (!cannon || cannon->id != capacity) continue;
      cannon->TakeOperator();
      // The id is part of the key: cannon 2.5 is stored under "Cannon2.5".
      KORVEL::BoolPrefs::Set("Cannon" + ShortestNumber(cannon->id), true);
    }
  } else if (upgradeEmployeeType == UpgradeEmployeeType::UfoOperator) {
    for (const engine::Ref<UFO>& ref : _Ufos) {
      UFO* ufo = ref.get();
      if (!ufo || ufo->id != capacity) continue;
      ufo->TakeOperator();
      KORVEL::BoolPrefs::Set("Ufo", true);
    }
  }
}
