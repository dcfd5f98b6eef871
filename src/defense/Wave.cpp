/*
 * Binds an enemy group's fields to their authored bounds and derives its money; within those
 * bounds the product peaks at 100000 × 1000 = 100000000, below kMostWaveMoney.
 */
#include "defense/Wave.h"

#include "platform/core/Saturating.h"
#include "platform/reflect/Type.h"

void Wave::Describe(engine::reflect::TypeBuilder<Wave>& type) {
  type.Field("_EnemyType", &Wave::_EnemyType)
      .Field("totalMoney", &Wave::totalMoney, {0, kMostWaveMoney})
      .Field("moneyPerEnemy", &Wave::moneyPerEnemy, {0, kMostEnemyMoney})
      .Field("typeCount", &Wave::typeCount, {0, kMostGroupEnemies});
}

void Wave::GetPrice() { totalMoney = engine::SaturatingMultiply(moneyPerEnemy, typeCount); }
