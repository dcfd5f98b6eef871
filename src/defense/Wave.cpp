/*
 * Registers one enemy group's fields and computes its price.
 */
#include "defense/Wave.h"

#include "platform/reflect/Type.h"

void Wave::Describe(engine::reflect::TypeBuilder<Wave>& type) {
  type.Field("_EnemyType", &Wave::_EnemyType)
      .Field("totalMoney", &Wave::totalMoney)
      .Field("moneyPerEnemy", &Wave::moneyPerEnemy)
      .Field("typeCount", &Wave::typeCount);
}

// Five enemies at 20 each give 100. The result is stored, so it goes stale when either factor
// changes.
void Wave::GetPrice() { totalMoney = moneyPerEnemy * typeCount; }
