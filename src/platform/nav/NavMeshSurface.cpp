/*
 * Forwards to the current world's navigation: enabling and disabling switch its keep-in-step mode,
 * and Rebuild asks for a rebuild directly. Without a current world each of the three does nothing.
 */
#include "platform/nav/NavMeshSurface.h"

#include "platform/app/World.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/reflect/Type.h"

namespace engine {

void NavMeshSurface::Describe(reflect::TypeBuilder<NavMeshSurface>& type) {
  type.Operation("Rebuild", &NavMeshSurface::Rebuild);
}

void NavMeshSurface::Rebuild() {
  if (World* world = World::TryCurrent()) world->navigation().Rebuild();
}

void NavMeshSurface::OnEnable() {
  if (World* world = World::TryCurrent()) world->navigation().KeepInStep(true);
}

void NavMeshSurface::OnDisable() {
  if (World* world = World::TryCurrent()) world->navigation().KeepInStep(false);
}

}  // namespace engine
