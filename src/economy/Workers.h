#pragma once
#include "platform/core/Ref.h"

namespace engine {
class SceneObject;
namespace reflect {
template <class T>
class TypeBuilder;
}  // namespace reflect
}  // namespace engine

// The level's employees as the upgrade panel sells them: how many cannons and UFOs can take an
// operator, and the supply workers, hidden until bought. Showing a worker's object starts it.
struct Workers {
  int totalCannons = 0;
  int totalUfos = 0;
  // The bomb supply worker; a level without one has no bomb supplier to sell.
  engine::Ref<engine::SceneObject> _Worker;
  // The mine worker; likewise.
  engine::Ref<engine::SceneObject> _MineWorker;

  static void Describe(engine::reflect::TypeBuilder<Workers>& type);
};
