/*
 * Registers both price tables and the level with reflection, so a record carries its tables along.
 */
#include "economy/UpgradableData.h"

#include "platform/reflect/Type.h"

void UpgradableData::Describe(engine::reflect::TypeBuilder<UpgradableData>& type) {
  type.Field("price", &UpgradableData::price)
      .Field("totalPrice", &UpgradableData::totalPrice)
      .Field("level", &UpgradableData::level);
}
