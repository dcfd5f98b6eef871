#pragma once
#include <string>

#include "platform/scene/NodeRef.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

// The player's start pose in one level: the reference node's world position and rotation.
struct LevelPositions {
  std::string name;
  engine::NodeRef reference;

  static void Describe(engine::reflect::TypeBuilder<LevelPositions>& type);
};
