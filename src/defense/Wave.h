#pragma once
#include <cstdint>

#include "defense/EnemyType.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

// One group of a wave: typeCount enemies of one kind.
struct Wave {
  EnemyType _EnemyType = EnemyType::Simple;
  std::int32_t totalMoney = 0;
  std::int32_t moneyPerEnemy = 0;
  std::int32_t typeCount = 0;

  static void Describe(engine::reflect::TypeBuilder<Wave>& type);
  // An authoring aid: totalMoney := moneyPerEnemy × typeCount.
  void GetPrice();
};
