#include "platform/nav/NavObstacle.h"

#include "platform/nav/NavGeometry.h"
#include "platform/scene/Node.h"

namespace engine {

void NavObstacle::AppendTo(NavGeometry& geometry) const {
  geometry.AddObstacleBox(GetInstanceID().value, node().localToWorld(), center_, size_);
}

}  // namespace engine
