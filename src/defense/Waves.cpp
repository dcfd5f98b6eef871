/*
 * Adds up a wave's groups, both enemies and money, and registers the wave's fields.
 */
#include "defense/Waves.h"

#include "platform/reflect/Type.h"

void Waves::Describe(engine::reflect::TypeBuilder<Waves>& type) {
  type.Field("totalEnemy", &Waves::totalEnemy)
      .Field("_Waves", &Waves::_Waves)
      .Field("totalMoney", &Waves::totalMoney)
      .Field("delay", &Waves::delay);
}

void Waves::GetEnemyCount() { totalEnemy = CountGroups(); }

void Waves::GetPrice() {
  // Sums the groups' stored totals, so each Wave::GetPrice must run first. Starting from zero
  // keeps repeated calls from accumulating.
  totalMoney = 0;
  for (const Wave& group : _Waves) totalMoney += group.totalMoney;
}

std::int32_t Waves::CountGroups() const {
  std::int32_t count = 0;
  for (const Wave& group : _Waves) count += group.typeCount;
  return count;
}
