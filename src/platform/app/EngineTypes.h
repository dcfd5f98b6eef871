#pragma once
#include <cstddef>

namespace engine {
class World;
}

namespace engine::reflect {

// Registers the engine's own components and assets under the names files use ("Text",
// "BoxCollider", "Material", ...). Safe to call again.
void RegisterEngineTypes();

// Registers every scene file of the asset folder with `world` (see ListSceneFiles); returns how
// many.
std::size_t LoadAllSceneFiles(World& world);

}  // namespace engine::reflect
