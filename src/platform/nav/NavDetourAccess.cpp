/*
 * Reaches through the world to its live mesh and crowd; NavCrowd::Rebind frees the crowd, ending
 * earlier references to it.
 */
#include "platform/nav/NavDetourAccess.h"

#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/NavigationWorld.h"

namespace engine {

dtNavMesh& DetourNavMesh(NavigationWorld& navigation) { return navigation.surface().mesh(); }

dtCrowd& DetourCrowd(NavigationWorld& navigation) { return navigation.crowd().crowd(); }

}  // namespace engine
