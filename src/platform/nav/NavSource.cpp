/*
 * Registers the source with the current world's navigation when enabled and takes it out when
 * disabled; without a world both do nothing.
 */
#include "platform/nav/NavSource.h"

#include "platform/app/World.h"
#include "platform/nav/NavigationWorld.h"

namespace engine {

NavSource::~NavSource() = default;

void NavSource::OnEnable() {
  if (World* world = World::TryCurrent()) world->navigation().AddSource(*this);
}

void NavSource::OnDisable() {
  if (World* world = World::TryCurrent()) world->navigation().RemoveSource(*this);
}

}  // namespace engine
