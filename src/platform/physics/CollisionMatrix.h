#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"

namespace engine {

namespace reflect {
template <class T>
class TypeBuilder;
}

// The scene's part of the collision matrix: pairs of layers, by name, whose objects never meet.
// The pairs are ignored while the component is enabled and meet again when it is disabled or its
// scene goes away. A name no layer has is reported and its pair left as it is.
class CollisionMatrix : public Component {
 public:
  static void Describe(reflect::TypeBuilder<CollisionMatrix>& type);

  // Each entry names two layers, for example ["Enemy", "Ragdoll"].
  std::vector<std::vector<std::string>> ignoredPairs;

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<std::pair<int, int>> applied_;
};

}  // namespace engine
