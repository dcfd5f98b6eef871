#pragma once
#include <vector>

#include "platform/core/Ref.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

class Waves;

// One level's waves, in order; at least three, since the last three repeat.
struct LevelWave {
  std::vector<engine::Ref<Waves>> _Waves;

  static void Describe(engine::reflect::TypeBuilder<LevelWave>& type);
};
