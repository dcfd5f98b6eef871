/*
 * Registers the level's list of upgrade kinds with the reflection builder.
 */
#include "economy/LevelUpgrades.h"

#include "platform/reflect/Type.h"

void LevelUpgrades::Describe(engine::reflect::TypeBuilder<LevelUpgrades>& type) {
  type.Field("_UpgradeTypes", &LevelUpgrades::_UpgradeTypes);
}
