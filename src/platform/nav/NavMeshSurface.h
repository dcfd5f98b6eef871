#pragma once
#include "platform/scene/Component.h"

namespace engine {

namespace reflect {
template <class T>
class TypeBuilder;
}

// Keeps the walkable surface in step with what the level shows. While one is enabled, the
// navigation phase rebuilds the tiles that changed whenever a walkable source or an obstacle was
// shown, hidden, enabled or disabled since the last update, so showing a level root or hiding a
// floor piece needs no call. A source that only moved is picked up by `Rebuild`, which scene
// bindings may call.
class NavMeshSurface : public Component {
 public:
  static void Describe(reflect::TypeBuilder<NavMeshSurface>& type);

  void Rebuild();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
