#pragma once
#include <cstdint>
#include <vector>

#include "defense/Wave.h"
#include "platform/scene/Asset.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

// One wave: its groups, spawned in order after `delay`. totalEnemy must equal the groups' sizes,
// or the wave never ends (larger) or ends early (smaller).
class Waves : public engine::Asset {
 public:
  static void Describe(engine::reflect::TypeBuilder<Waves>& type);

  // Authoring aids.
  void GetEnemyCount();
  void GetPrice();
  // The sum of the groups' sizes.
  std::int32_t CountGroups() const;

  std::int32_t totalEnemy = 0;
  std::vector<Wave> _Waves;
  std::int32_t totalMoney = 0;
  float delay = 0.0f;
};
