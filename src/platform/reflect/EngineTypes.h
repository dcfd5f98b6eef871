#pragma once

namespace engine::reflect {

// Registers the engine's own components and assets under the names files use ("Text",
// "BoxCollider", "Material", ...). Safe to call again.
void RegisterEngineTypes();

}  // namespace engine::reflect
