/*
 * Turns the shapes around one grid tile into a Detour tile and puts it in the mesh. Rebuild drives
 * the steps in a fixed order: remove the old tile, size the box, voxelise the walkable shapes,
 * carve obstacles, erode and polygonise, then add the result. Each step hands its output to the
 * next, and the first one that fails or finds nothing ends the run, leaving that place in the mesh
 * empty. The configuration and scratch buffers live in the Pipeline and are reused from tile to
 * tile.
 */
#include "platform/nav/NavTileBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/core/Log.h"
#include "platform/nav/NavGeometry.h"

namespace engine {

namespace {
constexpr unsigned short kWalkableFlag = 1;  // the default query filter skips polygons without flags
constexpr int kMaxVertsPerPoly = 6;

// These deleters pair each Recast object with its own free function, so an early return from any
// step releases what was built so far.
struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursDeleter {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Converts metres to cells, rounding against the agent: height and radius up, climb down. The
// defaults give 2.0 / 0.05 = 40 cells of height, 0.4 / 0.05 = 8 of climb and 0.5 / 0.15 = 3.3, so
// 4, of radius.
rcConfig BaseConfig(const NavSettings& s) {
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = kMaxVertsPerPoly;
  cfg.tileSize = s.tileCells;
  // Erosion eats inward from the edge of the grid, so the border must be wider than the radius for
  // the tile proper to be untouched by it. By default it is 4 + 3 = 7 cells, and the grid is 48 +
  // 14 = 62 cells a side.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  cfg.detailSampleDist = s.cellSize * 6.0f;
  cfg.detailSampleMaxError = s.cellHeight;
  return cfg;
}
}  // namespace

// What stays the same between tiles. `base` has no bounds yet; TileConfig copies it and fills them
// in. The sizes in `settings` are in metres, those in `base` mostly in cells.
struct NavTileBuilder::Pipeline {
  explicit Pipeline(const NavSettings& s) : settings(s), base(BaseConfig(s)) {}

  NavSettings settings;
  rcConfig base;
  // False turns off Recast's logging and timers.
  rcContext context{false};
  // One entry for each triangle of the shape being rasterised.
  std::vector<unsigned char> areas;

  // The tile's box: its cells plus the border, over the height of the walkable shapes in it.
  bool TileConfig(int x, int z, const std::vector<const NavShape*>& shapes, rcConfig& cfg) const;
  std::unique_ptr<rcCompactHeightfield, CompactDeleter> Voxelise(const rcConfig& cfg, const NavGeometry& geometry,
                                                                 const std::vector<const NavShape*>& shapes);
  bool FillBox(const rcConfig& cfg, const NavShape& box, rcHeightfield& solid);
  void CarveObstacles(const NavGeometry& geometry, const std::vector<const NavShape*>& shapes,
                      rcCompactHeightfield& chf);
  bool Polygonise(const rcConfig& cfg, rcCompactHeightfield& chf, rcPolyMesh& mesh, rcPolyMeshDetail& detail);
  bool AddTile(int x, int z, const rcConfig& cfg, rcPolyMesh& mesh, const rcPolyMeshDetail& detail,
               dtNavMesh& navMesh) const;
};

bool NavTileBuilder::Pipeline::TileConfig(int x, int z, const std::vector<const NavShape*>& shapes,
                                          rcConfig& cfg) const {
  cfg = base;
  float bottom = std::numeric_limits<float>::max();
  float top = std::numeric_limits<float>::lowest();
  for (const NavShape* shape : shapes) {
    // An obstacle can only carve what walkable shapes put here, so it does not stretch the height
    // range.
    if (shape->obstacle) continue;
    bottom = std::min(bottom, shape->min.y);
    top = std::max(top, shape->max.y);
  }
  // The limits start out crossed and stay so when no walkable shape was seen, which means there is
  // nothing to build.
  if (bottom > top) return false;
  const float width = static_cast<float>(cfg.tileSize) * cfg.cs;
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  // With the defaults, tile -1 runs from -7.2 - 1.05 = -8.25 to 0 + 1.05 = 1.05, overlapping tile
  // 0 by the border on both sides of their shared edge.
  cfg.bmin[0] = static_cast<float>(x) * width - border;
  // On a height grid shared by all tiles, so that the same floor gets the same height in each.
  cfg.bmin[1] = std::floor((bottom - 1.0f) / cfg.ch) * cfg.ch;
  cfg.bmin[2] = static_cast<float>(z) * width - border;
  cfg.bmax[0] = static_cast<float>(x + 1) * width + border;
  cfg.bmax[1] = top + 1.0f;
  cfg.bmax[2] = static_cast<float>(z + 1) * width + border;
  return true;
}

std::unique_ptr<rcCompactHeightfield, CompactDeleter> NavTileBuilder::Pipeline::Voxelise(
    const rcConfig& cfg, const NavGeometry& geometry, const std::vector<const NavShape*>& shapes) {
  std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&context, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return nullptr;
  for (const NavShape* shape : shapes) {
    if (shape->obstacle || shape->triangleCount == 0) continue;
    if (shape->axisAlignedBox) {
      if (!FillBox(cfg, *shape, *solid)) return nullptr;
      continue;
    }
    // Cleared for each shape, because rcMarkWalkableTriangles sets only the triangles that pass
    // the slope test and would leave the previous shape's marks on the rest.
    areas.assign(static_cast<std::size_t>(shape->triangleCount), 0);
    rcMarkWalkableTriangles(&context, cfg.walkableSlopeAngle, geometry.vertices(*shape), shape->vertexCount,
                            geometry.triangles(*shape), shape->triangleCount, areas.data());
    if (!rcRasterizeTriangles(&context, geometry.vertices(*shape), shape->vertexCount, geometry.triangles(*shape),
                              areas.data(), shape->triangleCount, *solid, cfg.walkableClimb))
      return nullptr;
  }
  // The order matters: this filter can turn low steps walkable, and the two after it then take
  // away ledges and spans without headroom, including any it has just added.
  rcFilterLowHangingWalkableObstacles(&context, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&context, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&context, cfg.walkableHeight, *solid);
  std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
  // The compact field holds the open space above the spans and does not refer back to `solid`,
  // which is freed on return.
  if (!chf || !rcBuildCompactHeightfield(&context, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return nullptr;
  return chf;
}

// The cells the box overlaps, each with one span from its bottom to its top, as rasterising its
// triangles would give. Its top is level, so it is walkable under any slope limit above zero.
bool NavTileBuilder::Pipeline::FillBox(const rcConfig& cfg, const NavShape& box, rcHeightfield& solid) {
  // Heights are measured from the bottom of the tile's box, as spans are.
  const float bottom = box.min.y - cfg.bmin[1];
  const float top = box.max.y - cfg.bmin[1];
  // A box wholly below or above the grid adds nothing, and that is a success; false is kept for a
  // span that could not be added.
  if (top < 0.0f || bottom > cfg.bmax[1] - cfg.bmin[1]) return true;
  // A lower edge rounds down, an upper edge rounds up and steps back one, so a box ending exactly
  // on a cell line does not claim the next cell. At a cell size of 0.15, a box from 0.2 to 0.5
  // covers floor(1.33) = 1 to ceil(3.33) - 1 = 3.
  const int x0 = std::max(0, static_cast<int>(std::floor((box.min.x - cfg.bmin[0]) / cfg.cs)));
  const int x1 = std::min(cfg.width - 1, static_cast<int>(std::ceil((box.max.x - cfg.bmin[0]) / cfg.cs)) - 1);
  const int z0 = std::max(0, static_cast<int>(std::floor((box.min.z - cfg.bmin[2]) / cfg.cs)));
  const int z1 = std::min(cfg.height - 1, static_cast<int>(std::ceil((box.max.z - cfg.bmin[2]) / cfg.cs)) - 1);
  const int low = std::clamp(static_cast<int>(std::floor(bottom / cfg.ch)), 0, RC_SPAN_MAX_HEIGHT);
  // At least one unit above `low`, so that a box without thickness still leaves a span to stand
  // on.
  const int high = std::clamp(static_cast<int>(std::ceil(top / cfg.ch)), low + 1, RC_SPAN_MAX_HEIGHT);
  const unsigned char area = cfg.walkableSlopeAngle > 0.0f ? RC_WALKABLE_AREA : RC_NULL_AREA;
  // A box beside the grid ends up with its first cell past its last, and the loops do not run.
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x)
      if (!rcAddSpan(&context, solid, x, z, static_cast<unsigned short>(low), static_cast<unsigned short>(high), area,
                     cfg.walkableClimb))
        return false;
  return true;
}

// Marked before erosion, so the surface keeps the agent radius away from obstacles as from walls.
// A surface counts as under an obstacle when the box starts less than an agent height above it.
void NavTileBuilder::Pipeline::CarveObstacles(const NavGeometry& geometry, const std::vector<const NavShape*>& shapes,
                                              rcCompactHeightfield& chf) {
  for (const NavShape* shape : shapes) {
    // Fewer than three points enclose no ground.
    if (!shape->obstacle || shape->vertexCount < 3) continue;
    // With an agent height of 2, a box from 1.5 to 3 clears surfaces between -0.5 and 3, so a
    // floor at 0 is carved. A box starting at 2.5 reaches down only to 0.5 and leaves that floor
    // whole.
    rcMarkConvexPolyArea(&context, geometry.vertices(*shape), shape->vertexCount, shape->min.y - settings.agentHeight,
                         shape->max.y, RC_NULL_AREA, chf);
  }
}

// False means either a failed step or a tile with nothing left to walk on; Rebuild treats both
// alike.
bool NavTileBuilder::Pipeline::Polygonise(const rcConfig& cfg, rcCompactHeightfield& chf, rcPolyMesh& mesh,
                                          rcPolyMeshDetail& detail) {
  // Erosion has to come before the regions, which are grown from whatever is still walkable.
  if (!rcErodeWalkableArea(&context, cfg.walkableRadius, chf)) return false;
  // Layer partitioning works without a distance field, so none is built first.
  if (!rcBuildLayerRegions(&context, chf, cfg.borderSize, cfg.minRegionArea)) return false;
  std::unique_ptr<rcContourSet, ContoursDeleter> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&context, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) return false;
  if (contours->nconts == 0) return false;
  if (!rcBuildPolyMesh(&context, *contours, cfg.maxVertsPerPoly, mesh)) return false;
  if (mesh.npolys == 0) return false;
  // The detail mesh takes its heights from the compact field, which must therefore outlive the
  // polygon mesh step.
  return rcBuildPolyMeshDetail(&context, mesh, chf, cfg.detailSampleDist, cfg.detailSampleMaxError, detail);
}

bool NavTileBuilder::Pipeline::AddTile(int x, int z, const rcConfig& cfg, rcPolyMesh& mesh,
                                       const rcPolyMeshDetail& detail, dtNavMesh& navMesh) const {
  // Polygon ids have only so many bits for the index within a tile, so an oversized tile is
  // refused whole.
  if (mesh.npolys > navMesh.getParams()->maxPolys) {
    Log::Error("A navigation tile has " + std::to_string(mesh.npolys) + " polygons, more than " +
               std::to_string(navMesh.getParams()->maxPolys) + "; it is left out.");
    return false;
  }
  // Set before the tile data is created, because that call copies the flags.
  for (int i = 0; i < mesh.npolys; ++i) mesh.flags[i] = mesh.areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
  dtNavMeshCreateParams params{};
  // These pointers are only borrowed: dtCreateNavMeshData copies what it needs into one block, and
  // both meshes may be freed afterwards.
  params.verts = mesh.verts;
  params.vertCount = mesh.nverts;
  params.polys = mesh.polys;
  params.polyAreas = mesh.areas;
  params.polyFlags = mesh.flags;
  params.polyCount = mesh.npolys;
  params.nvp = mesh.nvp;
  params.detailMeshes = detail.meshes;
  params.detailVerts = detail.verts;
  params.detailVertsCount = detail.nverts;
  params.detailTris = detail.tris;
  params.detailTriCount = detail.ntris;
  // Detour wants these three in metres, unlike the cell counts in `cfg`.
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = settings.maxClimb;
  params.tileX = x;
  // Detour calls the second grid axis y; here it is the world's z.
  params.tileY = z;
  params.tileLayer = 0;
  std::memcpy(params.bmin, mesh.bmin, sizeof params.bmin);
  std::memcpy(params.bmax, mesh.bmax, sizeof params.bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  // The tree lets box searches such as the nearest-polygon query skip most of a tile.
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) return false;
  // With this flag the mesh owns the block once the tile is in and frees it on removal. If adding
  // fails, the block is still ours to free.
  if (dtStatusFailed(navMesh.addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
    dtFree(data);
    Log::Error("A navigation tile could not be added (the mesh holds too many tiles).");
    return false;
  }
  return true;
}

NavTileBuilder::NavTileBuilder(const NavSettings& settings) : pipeline_(std::make_unique<Pipeline>(settings)) {}

NavTileBuilder::~NavTileBuilder() = default;

// NavSurface lays out its grid with this width and the border below, so both must come from the
// same numbers TileConfig uses.
float NavTileBuilder::tileWidth() const { return static_cast<float>(pipeline_->base.tileSize) * pipeline_->base.cs; }

float NavTileBuilder::borderWidth() const {
  return static_cast<float>(pipeline_->base.borderSize) * pipeline_->base.cs;
}

bool NavTileBuilder::Rebuild(int x, int z, const NavGeometry& geometry, const std::vector<const NavShape*>& shapes,
                             dtNavMesh& mesh) {
  // Detour refuses a tile where one already stands, so the old one goes first. An empty place
  // gives a zero reference, which removeTile turns down without harm.
  mesh.removeTile(mesh.getTileRefAt(x, z, 0), nullptr, nullptr);
  rcConfig cfg;
  if (!pipeline_->TileConfig(x, z, shapes, cfg)) return false;
  auto chf = pipeline_->Voxelise(cfg, geometry, shapes);
  if (!chf) return false;
  pipeline_->CarveObstacles(geometry, shapes, *chf);
  std::unique_ptr<rcPolyMesh, PolyMeshDeleter> polys(rcAllocPolyMesh());
  std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail(rcAllocPolyMeshDetail());
  // False here also covers a tile that obstacles or erosion have cleared entirely.
  if (!polys || !detail || !pipeline_->Polygonise(cfg, *chf, *polys, *detail)) return false;
  return pipeline_->AddTile(x, z, cfg, *polys, *detail, mesh);
}

}  // namespace engine
