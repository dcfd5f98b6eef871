/*
 * Registers a source with the current navigation world when enabled and takes it out when
 * disabled; without a world, both do nothing.
 */
#include "platform/nav/NavSource.h"

#include "platform/core/Context.h"
#include "platform/nav/NavigationWorld.h"

namespace engine {

NavSource::~NavSource() = default;

void NavSource::OnEnable() {
  if (NavigationWorld* navigation = TryCurrent<NavigationWorld>()) navigation->AddSource(*this);
}

void NavSource::OnDisable() {
  if (NavigationWorld* navigation = TryCurrent<NavigationWorld>()) navigation->RemoveSource(*this);
}

}  // namespace engine
