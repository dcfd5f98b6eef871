/*
 * Holds a plain list of cannon references; WeaponManager copies the first entry's list when it
 * starts.
 */
#pragma once
#include <vector>

#include "platform/core/Ref.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

class Canon;

// One level's weapon stations.
struct LevelWeapon {
  std::vector<engine::Ref<Canon>> _Canons;

  static void Describe(engine::reflect::TypeBuilder<LevelWeapon>& type);
};
