/*
 * Registers the list of panel rows with reflection under "_UpgradeData".
 */
#include "economy/SaveUpgrades.h"

#include "platform/reflect/Type.h"

void SaveUpgrades::Describe(engine::reflect::TypeBuilder<SaveUpgrades>& type) {
  type.Field("_UpgradeData", &SaveUpgrades::_UpgradeData);
}
