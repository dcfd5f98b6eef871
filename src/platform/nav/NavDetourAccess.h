#pragma once
// For benchmarks and tools that drive the navigation library directly beside the engine, on the
// engine's own mesh. Gameplay code never includes this.
class dtNavMesh;
class dtCrowd;

namespace engine {

class NavigationWorld;

dtNavMesh& DetourNavMesh(NavigationWorld& navigation);
dtCrowd& DetourCrowd(NavigationWorld& navigation);

}  // namespace engine
