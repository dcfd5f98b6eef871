#pragma once
#include <memory>
#include <vector>

#include "platform/nav/NavSettings.h"

class dtNavMesh;  // the navigation module's own files only: this header is not for gameplay code

namespace engine {

class NavGeometry;
struct NavShape;

// Builds one tile of the walkable surface from the shapes around it and puts it in the mesh.
// Tile (x, z) covers [x, x + 1) × [z, z + 1) tile widths from the world origin; the shapes
// given must cover the tile and its border, the margin whose geometry still shapes the tile.
class NavTileBuilder {
 public:
  explicit NavTileBuilder(const NavSettings& settings);
  ~NavTileBuilder();
  NavTileBuilder(const NavTileBuilder&) = delete;
  NavTileBuilder& operator=(const NavTileBuilder&) = delete;

  float tileWidth() const;
  float borderWidth() const;

  // Replaces tile (x, z) of `mesh` with one built from `shapes`; false when no walkable polygon
  // results (the tile is then left empty).
  bool Rebuild(int x, int z, const NavGeometry& geometry, const std::vector<const NavShape*>& shapes, dtNavMesh& mesh);

 private:
  struct Pipeline;
  std::unique_ptr<Pipeline> pipeline_;
};

}  // namespace engine
