/*
 * Registers the remaining price and the open flag with reflection, each under its member name.
 */
#include "economy/UnlockableData.h"

#include "platform/reflect/Type.h"

void UnlockableData::Describe(engine::reflect::TypeBuilder<UnlockableData>& type) {
  type.Field("price", &UnlockableData::price).Field("isUnlock", &UnlockableData::isUnlock);
}
