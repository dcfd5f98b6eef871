#pragma once
#include <optional>

#include "platform/core/Math.h"
#include "platform/nav/NavSettings.h"

namespace engine {

// The navigation of the running world, for gameplay code (see NavigationWorld).
class Navigation {
 public:
  static const NavSettings& settings();
  static void SetSettings(const NavSettings& settings);
  // The whole surface from the sources currently shown.
  static void Build();
  // Only the tiles the changes since the last build touch.
  static void Rebuild();
  // Whether a surface has been built at all.
  static bool HasSurface();
  // The nearest walkable point within `maxDistance` of `point`, if any.
  static std::optional<Vec3> SamplePosition(const Vec3& point, float maxDistance);
};

}  // namespace engine
