#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/nav/NavSettings.h"

namespace engine {

class NavCrowd;
class NavGeometry;
class NavSource;
class NavSurface;

// The navigation of the running world: the walkable surface built from the sources currently
// shown, and the crowd of agents on it. The world owns one and runs Update in its navigation
// phase. Nothing is walkable until the first Build.
class NavigationWorld {
 public:
  NavigationWorld();
  ~NavigationWorld();
  NavigationWorld(const NavigationWorld&) = delete;
  NavigationWorld& operator=(const NavigationWorld&) = delete;

  const NavSettings& settings() const { return settings_; }
  // Takes effect at once: a built surface is built anew and the agents are placed on it again.
  void SetSettings(const NavSettings& settings);

  // Builds the whole surface from the sources enabled on active objects.
  void Build();
  // Rebuilds only the tiles around sources that appeared, vanished, moved or changed since the
  // last build (all of them when nothing was built yet). Agents keep going: one whose ground
  // went away stands on the nearest surface, and every destination is asked for again.
  void Rebuild();
  // Counted by the enabled surface keepers (NavMeshSurface): while there is one, Update first
  // rebuilds what changed when a source joined or left since the last update.
  void KeepInStep(bool keep);
  bool keptInStep() const { return keepers_ > 0; }

  int tileCount() const;
  // Tiles the last Build or Rebuild made.
  int lastBuiltTiles() const { return lastBuiltTiles_; }

  // The nearest walkable point within `maxDistance` of `point`, if any.
  std::optional<Vec3> SamplePosition(const Vec3& point, float maxDistance) const;
  // See Navigation::FindPath.
  bool FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const;

  // One navigation step of `deltaTime` scaled seconds.
  void Update(float deltaTime);

  // For the navigation components.
  void AddSource(NavSource& source);
  void RemoveSource(NavSource& source);
  NavCrowd& crowd() { return *crowd_; }
  NavSurface& surface() { return *surface_; }

 private:
  NavGeometry Collect() const;

  NavSettings settings_;
  std::unique_ptr<NavSurface> surface_;
  std::unique_ptr<NavCrowd> crowd_;
  std::vector<NavSource*> sources_;  // each leaves in its OnDisable, before it is freed
  int lastBuiltTiles_ = 0;
  int keepers_ = 0;
  bool sourcesChanged_ = false;
};

}  // namespace engine
