#pragma once
#include <cstdint>

#include "defense/EnemyType.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

// Authored bounds: a group past a thousand enemies is beyond what a level can hold on screen.
inline constexpr std::int32_t kMostGroupEnemies = 1000;
inline constexpr std::int32_t kMostEnemyMoney = 100000;
inline constexpr std::int32_t kMostWaveMoney = 1000000000;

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
