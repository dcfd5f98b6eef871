#pragma once
#include <optional>
#include <vector>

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
  // The corners of the shortest walk over the surface from `from` towards `to`, both ends taken
  // to the surface within a few metres: the first corner is where the walk starts, the last where
  // it ends. True when it reaches `to`'s place on the surface; false when no walk reaches it (the
  // corners then lead as near as the surface allows, or are empty when an end is off it).
  // `corners` keeps its storage, so that asking again allocates nothing.
  static bool FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners);
};

}  // namespace engine
