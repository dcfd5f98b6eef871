#include "platform/nav/Navigation.h"

#include "platform/app/World.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/NavigationWorld.h"

namespace engine {

const NavSettings& Navigation::settings() { return World::Current().navigation().settings(); }

void Navigation::SetSettings(const NavSettings& settings) { World::Current().navigation().SetSettings(settings); }

void Navigation::Build() { World::Current().navigation().Build(); }

void Navigation::Rebuild() { World::Current().navigation().Rebuild(); }

bool Navigation::HasSurface() { return World::Current().navigation().surface().built(); }

std::optional<Vec3> Navigation::SamplePosition(const Vec3& point, float maxDistance) {
  return World::Current().navigation().SamplePosition(point, maxDistance);
}

}  // namespace engine
