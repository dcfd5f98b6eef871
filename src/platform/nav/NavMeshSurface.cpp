/*
 * Ties the component's enabled state to the navigation world's keep-in-step switch, on when
 * enabled and off when disabled, and forwards the scene operation "Rebuild" to that world. Without
 * a current world all three calls do nothing.
 */
#include "platform/nav/NavMeshSurface.h"

#include "platform/core/Context.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/reflect/Type.h"

namespace engine {

void NavMeshSurface::Describe(reflect::TypeBuilder<NavMeshSurface>& type) {
  type.Operation("Rebuild", &NavMeshSurface::Rebuild);
}

void NavMeshSurface::Rebuild() {
  if (NavigationWorld* navigation = TryCurrent<NavigationWorld>()) navigation->Rebuild();
}

void NavMeshSurface::OnEnable() {
  if (NavigationWorld* navigation = TryCurrent<NavigationWorld>()) navigation->KeepInStep(true);
}

void NavMeshSurface::OnDisable() {
  if (NavigationWorld* navigation = TryCurrent<NavigationWorld>()) navigation->KeepInStep(false);
}

}  // namespace engine
