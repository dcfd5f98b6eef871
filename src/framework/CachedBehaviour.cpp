/*
 * Stores the addresses of the component's own node and scene object at creation.
 */
#include "framework/CachedBehaviour.h"

namespace KORVEL {

void CachedBehaviour::OnCreate() {
  CachedNode = &node();
  CachedSceneObject = &sceneObject();
}

}  // namespace KORVEL
