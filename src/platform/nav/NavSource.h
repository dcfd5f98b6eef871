#pragma once
#include "platform/scene/Component.h"

namespace engine {

class NavGeometry;

// Base of the components that shape the walkable surface. A source counts while it is enabled
// on an object active in the hierarchy; the surface follows at the next Build or Rebuild.
class NavSource : public Component {
 public:
  ~NavSource() override;

  // Adds this source's world-space geometry, as its node places it now.
  virtual void AppendTo(NavGeometry& geometry) const = 0;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
