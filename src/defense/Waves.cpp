/*
 * Binds a wave's fields to their authored bounds and derives its enemy count and money from its
 * groups.
 */
#include "defense/Waves.h"

#include "platform/core/Saturating.h"
#include "platform/reflect/Type.h"

namespace {
constexpr std::int32_t kMostWaveEnemies = 100000;
// Seconds: ten minutes of calm is already longer than a level.
constexpr double kLongestWaveDelay = 600;
}  // namespace

void Waves::Describe(engine::reflect::TypeBuilder<Waves>& type) {
  type.Field("totalEnemy", &Waves::totalEnemy, {0, kMostWaveEnemies})
      .Field("_Waves", &Waves::_Waves)
      .Field("totalMoney", &Waves::totalMoney, {0, kMostWaveMoney})
      .Field("delay", &Waves::delay, {0, kLongestWaveDelay});
}

void Waves::GetEnemyCount() { totalEnemy = CountGroups(); }

// Sums the stored group totals, so Wave::GetPrice has to run on each group first; no groups give
// 0.
void Waves::GetPrice() {
  totalMoney = 0;
  for (const Wave& group : _Waves) totalMoney = engine::SaturatingAdd(totalMoney, group.totalMoney);
}

// Groups of 10, 5 and 5 give 20.
std::int32_t Waves::CountGroups() const {
  std::int32_t count = 0;
  for (const Wave& group : _Waves) count = engine::SaturatingAdd(count, group.typeCount);
  return count;
}
