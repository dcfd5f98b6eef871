/*
 * Groups the cannons and UFOs of one level in two lists, without behaviour of its own.
 */
#pragma once
#include <vector>

#include "platform/core/Ref.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

class Canon;
class UFO;

// One level's weapon stations.
struct LevelWeapon {
  std::vector<engine::Ref<Canon>> _Canons;
  std::vector<engine::Ref<UFO>> _Ufos;

  static void Describe(engine::reflect::TypeBuilder<LevelWeapon>& type);
};
