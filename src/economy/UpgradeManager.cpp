/*
 * Registers only the singleton base; the capacity event is not a reflected field.
 */
#include "economy/UpgradeManager.h"

#include "platform/reflect/Type.h"

void UpgradeManager::Describe(engine::reflect::TypeBuilder<UpgradeManager>& type) {
  type.Base<KORVEL::Singleton<UpgradeManager>>();
}
