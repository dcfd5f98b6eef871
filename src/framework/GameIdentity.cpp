/*
 * Fills the engine's identity record from two fixed names and the settings asset's product name.
 */
#include "framework/GameIdentity.h"

#include "framework/GameSettings.h"

namespace KORVEL {

namespace {
constexpr const char* kFileStem = "bastion-stack";
constexpr const char* kDataFolderVariable = "BASTION_DATA_DIR";
}  // namespace

engine::AppIdentity GameIdentity() {
  engine::AppIdentity identity;
  // With no settings instance, the name stays as AppIdentity initialises it.
  if (const GameSettings* settings = GameSettings::Instance()) identity.name = settings->productName;
  identity.fileStem = kFileStem;
  identity.dataFolderVariable = kDataFolderVariable;
  return identity;
}

}  // namespace KORVEL
