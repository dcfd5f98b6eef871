/*
 * Switches a piece of floor on or off and then rebuilds the walkable surface, in that order, so
 * that the rebuild sees the piece's new state. A null piece switches nothing but still causes the
 * rebuild.
 */
#include "defense/NavMeshBaker.h"

#include "platform/core/Context.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/reflect/Type.h"
#include "platform/scene/SceneObject.h"

void NavMeshBaker::Describe(engine::reflect::TypeBuilder<NavMeshBaker>& type) {
  type.Field("surface", &NavMeshBaker::surface);
  type.Operation("BakeSurface", &NavMeshBaker::BakeSurface).Operation("RemoveAndBake", &NavMeshBaker::RemoveAndBake);
}

void NavMeshBaker::BakeSurface(engine::SceneObject* go) {
  if (go) go->SetActive(true);
  Bake();
}

void NavMeshBaker::RemoveAndBake(engine::SceneObject* go) {
  if (go) go->SetActive(false);
  Bake();
}

void NavMeshBaker::Bake() {
  engine::NavigationWorld* navigation = engine::TryCurrent<engine::NavigationWorld>();
  // Without a running navigation world nothing is rebuilt and the tile count keeps its last value.
  if (!navigation) return;
  if (engine::NavMeshSurface* keeper = surface.get())
    keeper->Rebuild();
  else
    navigation->Rebuild();
  lastBuiltTiles_ = navigation->lastBuiltTiles();
}
