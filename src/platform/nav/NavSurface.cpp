/*
 * Keeps the tiled mesh matched to a geometry snapshot and answers nearest-point and path queries
 * on it. BuildAll and BuildChanged pick the tiles to redo, store the new snapshot, then let
 * RebuildTiles hand each tile and the shapes near it to the builder. BuildChanged compares the new
 * snapshot with the stored one, so both must be sorted by key. The queries share one filter and
 * start from FindNearest.
 */
#include "platform/nav/NavSurface.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace engine {

static_assert(sizeof(dtPolyRef) == sizeof(std::uint32_t), "the navigation library is built with 32-bit polygon ids");

namespace {
// 12 bits of tile and 10 of polygon leave the 10 bits of salt a 32-bit polygon id needs.
constexpr int kMaxTiles = 1 << 12;
constexpr int kMaxPolysPerTile = 1 << 10;
constexpr int kQueryNodes = 2048;

const dtQueryFilter& DefaultFilter() {
  static const dtQueryFilter filter;
  return filter;
}
}  // namespace

NavSurface::NavSurface(const NavSettings& settings)
    : settings_(settings), builder_(settings), mesh_(dtAllocNavMesh()), query_(dtAllocNavMeshQuery()) {
  // The origin stays zero and the tiles are square (the library's tile height runs along z), which
  // is the grid AddTilesAround and RebuildTiles compute with.
  dtNavMeshParams params{};
  params.tileWidth = builder_.tileWidth();
  params.tileHeight = builder_.tileWidth();
  params.maxTiles = kMaxTiles;
  params.maxPolys = kMaxPolysPerTile;
  if (dtStatusFailed(mesh_->init(&params)) || dtStatusFailed(query_->init(mesh_, kQueryNodes)))
    Log::Error("The navigation mesh could not be set up.");
}

// The query refers to the mesh, so it is freed first.
NavSurface::~NavSurface() {
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

int NavSurface::tileCount() const {
  int count = 0;
  // The const reference selects the library's public getTile(int); the non-const overload is
  // private. A slot without a header holds no tile.
  const dtNavMesh& mesh = *mesh_;
  for (int i = 0; i < mesh.getMaxTiles(); ++i)
    if (const dtMeshTile* tile = mesh.getTile(i); tile->header) ++count;
  return count;
}

void NavSurface::RemoveAllTiles() {
  const dtNavMesh& mesh = *mesh_;
  for (int i = 0; i < mesh.getMaxTiles(); ++i)
    if (const dtMeshTile* tile = mesh.getTile(i); tile->header)
      mesh_->removeTile(mesh.getTileRef(tile), nullptr, nullptr);
}

// The box is widened by the border because geometry just outside a tile still shapes it. With
// width 10 and border 1, x from 2 to 9.5 gives floor(0.1) = 0 and floor(1.05) = 1, so columns 0
// and 1. Floor, unlike a plain cast, also rounds negative coordinates down. Repeated keys are left
// for RebuildTiles.
void NavSurface::AddTilesAround(const Vec3& min, const Vec3& max, std::vector<TileKey>& tiles) const {
  const float width = builder_.tileWidth();
  const float border = builder_.borderWidth();
  const int x0 = static_cast<int>(std::floor((min.x - border) / width));
  const int x1 = static_cast<int>(std::floor((max.x + border) / width));
  const int z0 = static_cast<int>(std::floor((min.z - border) / width));
  const int z1 = static_cast<int>(std::floor((max.z + border) / width));
  for (int x = x0; x <= x1; ++x)
    for (int z = z0; z <= z1; ++z) tiles.emplace_back(x, z);
}

int NavSurface::RebuildTiles(std::vector<TileKey>& tiles) {
  // Sorting brings repeated keys together for unique, so a tile touched by several shapes is built
  // and counted once.
  std::sort(tiles.begin(), tiles.end());
  tiles.erase(std::unique(tiles.begin(), tiles.end()), tiles.end());
  const float width = builder_.tileWidth();
  const float border = builder_.borderWidth();
  for (const auto& [x, z] : tiles) {
    const float minX = static_cast<float>(x) * width - border;
    const float maxX = static_cast<float>(x + 1) * width + border;
    const float minZ = static_cast<float>(z) * width - border;
    const float maxZ = static_cast<float>(z + 1) * width + border;
    // These pointers lead into geometry_, so the new snapshot must be in place before this runs. A
    // tile left with no shapes still goes to the builder, which empties it.
    tileShapes_.clear();
    for (const NavShape& shape : geometry_.shapes())
      if (shape.min.x <= maxX && shape.max.x >= minX && shape.min.z <= maxZ && shape.max.z >= minZ)
        tileShapes_.push_back(&shape);
    builder_.Rebuild(x, z, geometry_, tileShapes_, *mesh_);
  }
  // Set even when the list was empty, so the next BuildChanged compares snapshots instead of
  // building everything.
  built_ = true;
  return static_cast<int>(tiles.size());
}

int NavSurface::BuildAll(NavGeometry geometry) {
  geometry_ = std::move(geometry);
  // Tiles the new geometry no longer reaches would otherwise stay in the mesh. Obstacles request
  // no tiles below, since they only carve, but still reach the builder through geometry_.
  RemoveAllTiles();
  std::vector<TileKey> tiles;
  for (const NavShape& shape : geometry_.shapes())
    if (!shape.obstacle) AddTilesAround(shape.min, shape.max, tiles);
  return RebuildTiles(tiles);
}

int NavSurface::BuildChanged(NavGeometry geometry) {
  if (!built_) return BuildAll(std::move(geometry));
  std::vector<TileKey> tiles;
  const std::vector<NavShape>& before = geometry_.shapes();
  const std::vector<NavShape>& after = geometry.shapes();
  std::size_t i = 0;
  std::size_t j = 0;
  // Merges two lists sorted by key. With keys 1, 3 before and 1, 4 after, 1 is compared by hash, 3
  // counts as removed, then 4 as added.
  while (i < before.size() || j < after.size()) {
    const bool removed = j == after.size() || (i < before.size() && before[i].key < after[j].key);
    const bool added = !removed && (i == before.size() || after[j].key < before[i].key);
    if (removed) {
      AddTilesAround(before[i].min, before[i].max, tiles);
      ++i;
    } else if (added) {
      AddTilesAround(after[j].min, after[j].max, tiles);
      ++j;
    } else {
      if (before[i].hash != after[j].hash) {
        // Both areas are needed: the old one to lose the shape, the new one to gain it.
        AddTilesAround(before[i].min, before[i].max, tiles);
        AddTilesAround(after[j].min, after[j].max, tiles);
      }
      ++i;
      ++j;
    }
  }
  // Replaced only after the merge, which reads the old shapes through a reference into geometry_.
  geometry_ = std::move(geometry);
  return RebuildTiles(tiles);
}

// False with corners filled means a partial way; corners stay empty when an end is off the surface
// or a query fails.
bool NavSurface::FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const {
  constexpr int kMaxPolygons = 256;
  constexpr int kMaxCorners = 64;
  const Vec3 reach(kPathEndReach, kPathEndReach, kPathEndReach);
  corners.clear();
  const std::optional<NavPoint> start = FindNearest(from, reach);
  const std::optional<NavPoint> end = FindNearest(to, reach);
  if (!start || !end) return false;
  dtPolyRef polygons[kMaxPolygons];
  int polygonCount = 0;
  const dtStatus found = query_->findPath(start->polygon, end->polygon, &start->position.x, &end->position.x,
                                          &DefaultFilter(), polygons, &polygonCount, kMaxPolygons);
  if (dtStatusFailed(found) || polygonCount == 0) return false;
  // If the polygon list stops short of the end polygon, because it is unreachable or the list is
  // full, the target is pulled to the closest point on the last polygon reached.
  Vec3 last = end->position;
  const bool complete = polygons[polygonCount - 1] == end->polygon;
  if (!complete &&
      dtStatusFailed(query_->closestPointOnPoly(polygons[polygonCount - 1], &end->position.x, &last.x, nullptr)))
    return false;
  float points[3 * kMaxCorners];
  int cornerCount = 0;
  if (dtStatusFailed(query_->findStraightPath(&start->position.x, &last.x, polygons, polygonCount, points, nullptr,
                                              nullptr, &cornerCount, kMaxCorners)))
    return false;
  for (int i = 0; i < cornerCount; ++i) corners.emplace_back(points[3 * i], points[3 * i + 1], points[3 * i + 2]);
  return complete && !dtStatusDetail(found, DT_PARTIAL_RESULT);
}

std::optional<NavPoint> NavSurface::FindNearest(const Vec3& point, const Vec3& halfExtents) const {
  dtPolyRef ref = 0;
  NavPoint found;
  // The search can succeed and still find nothing, which shows as a zero polygon id.
  if (dtStatusFailed(query_->findNearestPoly(&point.x, &halfExtents.x, &DefaultFilter(), &ref, &found.position.x)) ||
      ref == 0)
    return std::nullopt;
  found.polygon = ref;
  return found;
}

std::optional<Vec3> NavSurface::SamplePosition(const Vec3& point, float maxDistance) const {
  // Written as a negation so that NaN is refused along with negative distances.
  if (!(maxDistance >= 0.0f)) return std::nullopt;
  const std::optional<NavPoint> nearest = FindNearest(point, Vec3(maxDistance));
  // The search covers a box, whose corners lie beyond the radius: for a distance of 1, a point
  // offset by (0.9, 0, 0.9) is about 1.27 away and is refused.
  if (!nearest || Distance(nearest->position, point) > maxDistance) return std::nullopt;
  return nearest->position;
}

}  // namespace engine
