/*
 * Registers a row's level, next price, value and step with reflection, each under its member name.
 */
#include "economy/UpgradeData.h"

#include "platform/reflect/Type.h"

void UpgradeData::Describe(engine::reflect::TypeBuilder<UpgradeData>& type) {
  type.Field("level", &UpgradeData::level)
      .Field("price", &UpgradeData::price)
      .Field("capacity", &UpgradeData::capacity)
      .Field("inc", &UpgradeData::inc);
}
