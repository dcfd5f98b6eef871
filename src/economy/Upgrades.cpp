/*
 * Registers the fields of an upgrade row for reflection. The registered name is a separate string,
 * so renaming a member leaves that name as it was until the string here is changed too.
 */
#include "economy/Upgrades.h"

#include "platform/reflect/Type.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

void Upgrades::Describe(engine::reflect::TypeBuilder<Upgrades>& type) {
  type.Field("name", &Upgrades::name)
      .Field("_UpgradeType", &Upgrades::_UpgradeType)
      .Field("_UpgradeData", &Upgrades::_UpgradeData)
      .Field("levelText", &Upgrades::levelText)
      .Field("priceText", &Upgrades::priceText)
      .Field("from", &Upgrades::from)
      .Field("to", &Upgrades::to)
      .Field("buyButton", &Upgrades::buyButton)
      .Field("adButton", &Upgrades::adButton)
      .Field("maxText", &Upgrades::maxText)
      .Field("content", &Upgrades::content);
}
