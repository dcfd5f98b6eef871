#pragma once
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavSettings.h"
#include "platform/nav/NavTileBuilder.h"

// The navigation module's own files only: this header is not for gameplay code.
class dtNavMesh;
class dtNavMeshQuery;

namespace engine {

// A point on the walkable surface and the polygon it lies on.
struct NavPoint {
  std::uint32_t polygon = 0;
  Vec3 position{0.0f};
};

// The walkable surface: a tiled navigation mesh on a grid anchored at the world origin, the
// geometry it was last built from, and nearest-point queries.
class NavSurface {
 public:
  // How far from the surface the ends of a path may lie.
  static constexpr float kPathEndReach = 4.0f;

  explicit NavSurface(const NavSettings& settings);
  ~NavSurface();
  NavSurface(const NavSurface&) = delete;
  NavSurface& operator=(const NavSurface&) = delete;

  dtNavMesh& mesh() { return *mesh_; }
  dtNavMeshQuery& query() { return *query_; }
  const NavSettings& settings() const { return settings_; }

  // Every tile from `geometry`. Returns the number of tiles built.
  int BuildAll(NavGeometry geometry);
  // Only the tiles whose area (with the border) holds a source that appeared, vanished, moved
  // or changed since the last build. Returns the number of tiles rebuilt.
  int BuildChanged(NavGeometry geometry);
  bool built() const { return built_; }
  int tileCount() const;

  // The nearest surface point within `maxDistance` of `point`.
  std::optional<Vec3> SamplePosition(const Vec3& point, float maxDistance) const;
  // The nearest surface point in the box of `halfExtents` around `point`.
  std::optional<NavPoint> FindNearest(const Vec3& point, const Vec3& halfExtents) const;
  // The corners of the shortest way over the surface from near `from` towards `to` (see
  // Navigation::FindPath); `corners` keeps its storage.
  bool FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const;

 private:
  using TileKey = std::pair<int, int>;

  void AddTilesAround(const Vec3& min, const Vec3& max, std::vector<TileKey>& tiles) const;
  int RebuildTiles(std::vector<TileKey>& tiles);
  void RemoveAllTiles();

  NavSettings settings_;
  NavTileBuilder builder_;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  NavGeometry geometry_;
  std::vector<const NavShape*> tileShapes_;
  bool built_ = false;
};

}  // namespace engine
