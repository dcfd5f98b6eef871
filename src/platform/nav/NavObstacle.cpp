/*
 * Hands its box to the geometry with the node's current world transform, keyed by instance id so
 * that successive snapshots can be matched.
 */
#include "platform/nav/NavObstacle.h"

#include "platform/nav/NavGeometry.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"

namespace engine {

void NavObstacle::Describe(reflect::TypeBuilder<NavObstacle>& type) {
  type.Field("center", &NavObstacle::center_).Field("size", &NavObstacle::size_);
}

void NavObstacle::AppendTo(NavGeometry& geometry) const {
  geometry.AddObstacleBox(GetInstanceID().value, node().localToWorld(), center_, size_);
}

}  // namespace engine
