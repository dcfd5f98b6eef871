/*
 * Static entry points for gameplay code, each forwarding to the NavigationWorld current at the
 * time of the call, so nothing is held here between calls. HasSurface reports that a build has run
 * on the world's surface, not that it has tiles: a build yielding none counts too.
 */
#include "platform/nav/Navigation.h"

#include "platform/core/Context.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/NavigationWorld.h"

namespace engine {

const NavSettings& Navigation::settings() { return Current<NavigationWorld>().settings(); }

void Navigation::SetSettings(const NavSettings& settings) { Current<NavigationWorld>().SetSettings(settings); }

void Navigation::Build() { Current<NavigationWorld>().Build(); }

void Navigation::Rebuild() { Current<NavigationWorld>().Rebuild(); }

bool Navigation::HasSurface() { return Current<NavigationWorld>().surface().built(); }

std::optional<Vec3> Navigation::SamplePosition(const Vec3& point, float maxDistance) {
  return Current<NavigationWorld>().SamplePosition(point, maxDistance);
}

bool Navigation::FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) {
  return Current<NavigationWorld>().FindPath(from, to, corners);
}

}  // namespace engine
