/*
 * Passes the pad's trigger enter and exit on to the level's UpgradeManager and drops them while
 * there is no manager instance.
 */
#include "economy/UpgradePad.h"

#include "economy/UpgradeManager.h"
#include "platform/reflect/Type.h"

void UpgradePad::Describe(engine::reflect::TypeBuilder<UpgradePad>&) {}

void UpgradePad::OnTriggerEnter(engine::Collider& other) {
  if (UpgradeManager* panel = UpgradeManager::Instance()) panel->OnTriggerEnter(other);
}

void UpgradePad::OnTriggerExit(engine::Collider& other) {
  if (UpgradeManager* panel = UpgradeManager::Instance()) panel->OnTriggerExit(other);
}
