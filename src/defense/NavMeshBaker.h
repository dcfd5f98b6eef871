#pragma once
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace engine {
class NavMeshSurface;
class SceneObject;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

// Shows or hides a piece of walkable floor (a glass pane, a bridge deck) and brings the walkable
// surface up to date at once, so that no agent paths over a floor that is gone. Only the tiles
// the piece covers are built again: the cost follows the piece's size, not the level's.
class NavMeshBaker : public engine::Component {
 public:
  static void Describe(engine::reflect::TypeBuilder<NavMeshBaker>& type);

  void BakeSurface(engine::SceneObject* go);
  void RemoveAndBake(engine::SceneObject* go);

  // Tiles the last bake built again.
  int lastBuiltTiles() const { return lastBuiltTiles_; }

  // The level's surface keeper; without one the running world's surface is rebuilt all the same.
  engine::Ref<engine::NavMeshSurface> surface;

 private:
  void Bake();
  int lastBuiltTiles_ = 0;
};
