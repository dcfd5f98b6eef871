/*
 * Gathers meshes, boxes and obstacle footprints as world-space shapes in shared vertex and
 * triangle arrays. Each Add method opens a shape at the current end of the arrays, appends to it
 * and seals it with its counts and a content hash. Triangle indices count from the shape's own
 * first vertex. Finish then puts the shapes in key order.
 */
#include "platform/nav/NavGeometry.h"

#include <algorithm>
#include <array>
#include <limits>

namespace engine {

namespace {
// Corner i of a box has x from bit 0, y from bit 1, z from bit 2. Each face is a quad a, b, c, d
// with cross(b - a, c - a) pointing out of the box.
constexpr std::array<int, 36> kBoxTriangles = {
    2, 6, 7, 2, 7, 3,  // +y
    0, 1, 5, 0, 5, 4,  // -y
    1, 3, 7, 1, 7, 5,  // +x
    0, 4, 6, 0, 6, 2,  // -x
    4, 5, 7, 4, 7, 6,  // +z
    0, 2, 3, 0, 3, 1,  // -z
};

std::array<Vec3, 8> BoxCorners(const Mat4& toWorld, const Vec3& center, const Vec3& size) {
  std::array<Vec3, 8> corners;
  for (int i = 0; i < 8; ++i) {
    // Corner 5 is binary 101, so it lies at +x, -y, +z: for size (2, 4, 6) around the origin, (1,
    // -2, 3).
    const Vec3 sign((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    corners[static_cast<std::size_t>(i)] = Vec3(toWorld * Vec4(center + sign * size, 1.0f));
  }
  return corners;
}

// A negative determinant means an odd number of mirrored axes, which turns triangles inside out.
// Two mirrored axes cancel out.
bool Mirrors(const Mat4& toWorld) { return glm::determinant(glm::mat3(toWorld)) < 0.0f; }

// Whether each local axis maps onto one world axis (any scale, quarter turns, mirroring).
bool KeepsAxes(const Mat4& toWorld) {
  for (int column = 0; column < 3; ++column) {
    const Vec3 axis = glm::abs(Vec3(toWorld[column]));
    const float largest = std::max({axis.x, axis.y, axis.z});
    // The threshold is relative to the largest part, so rounding left by a quarter turn is ignored
    // at any scale. A column of zeros counts 0 and fails.
    const int across = (axis.x > largest * 1e-6f) + (axis.y > largest * 1e-6f) + (axis.z > largest * 1e-6f);
    if (across != 1) return false;
  }
  return true;
}

// Positive when the way from o through a to b turns left, zero when the three are in line.
float Cross2(const Vec2& o, const Vec2& a, const Vec2& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Convex outline of points on the ground plane (x, z), by the monotone chain.
std::vector<Vec2> ConvexOutline(std::vector<Vec2> points) {
  // Needs at least one point, as size() - 1 is used below; the caller passes eight. Sorting by x,
  // then y, lets each pass build one side of the outline.
  std::sort(points.begin(), points.end(),
            [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<Vec2> hull(points.size() * 2);
  std::size_t k = 0;
  // The first side. Popping on zero as well drops duplicates and points along an edge.
  for (std::size_t i = 0; i < points.size(); ++i) {
    while (k >= 2 && Cross2(hull[k - 2], hull[k - 1], points[i]) <= 0.0f) --k;
    hull[k++] = points[i];
  }
  // The way back for the other side; `lower` keeps it from popping the first side's points.
  for (std::size_t i = points.size() - 1, lower = k + 1; i > 0; --i) {
    while (k >= lower && Cross2(hull[k - 2], hull[k - 1], points[i - 1]) <= 0.0f) --k;
    hull[k++] = points[i - 1];
  }
  // The second pass ends on the starting point, which is already at the front.
  hull.resize(k > 1 ? k - 1 : k);
  return hull;
}

std::uint64_t HashBytes(std::uint64_t hash, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  // FNV-1a: passing in an earlier result continues that hash over more data.
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}
}  // namespace

void NavGeometry::Clear() {
  vertices_.clear();
  triangles_.clear();
  shapes_.clear();
}

// The reference points into shapes_, so it is good only until the next shape begins.
NavShape& NavGeometry::BeginShape(std::uint64_t key, bool obstacle) {
  NavShape& shape = shapes_.emplace_back();
  shape.key = key;
  shape.obstacle = obstacle;
  shape.firstVertex = static_cast<int>(vertices_.size() / 3);
  shape.firstTriangle = static_cast<int>(triangles_.size() / 3);
  // Inverted bounds let the first vertex set both ends.
  shape.min = Vec3(std::numeric_limits<float>::max());
  shape.max = Vec3(std::numeric_limits<float>::lowest());
  return shape;
}

void NavGeometry::AddVertex(NavShape& shape, const Vec3& v) {
  vertices_.insert(vertices_.end(), {v.x, v.y, v.z});
  ++shape.vertexCount;
  shape.min = glm::min(shape.min, v);
  shape.max = glm::max(shape.max, v);
}

void NavGeometry::SealShape(NavShape& shape) {
  // Counts what was appended since BeginShape, so all triangles must be in by now. The key is not
  // hashed: equal geometry under another key hashes the same.
  shape.triangleCount = static_cast<int>(triangles_.size() / 3) - shape.firstTriangle;
  std::uint64_t hash = HashBytes(14695981039346656037ull, &shape.obstacle, sizeof shape.obstacle);
  hash = HashBytes(hash, vertices(shape), sizeof(float) * 3 * static_cast<std::size_t>(shape.vertexCount));
  hash = HashBytes(hash, triangles(shape), sizeof(int) * 3 * static_cast<std::size_t>(shape.triangleCount));
  // An obstacle's vertices all lie at its bottom, so only max.y reveals a change in height.
  shape.hash = HashBytes(hash, &shape.max.y, sizeof shape.max.y);
}

void NavGeometry::AddTriangles(std::uint64_t key, const Mat4& toWorld, const Vec3* vertices, int vertexCount,
                               const int* indices, int indexCount) {
  NavShape& shape = BeginShape(key, false);
  for (int i = 0; i < vertexCount; ++i) AddVertex(shape, Vec3(toWorld * Vec4(vertices[i], 1.0f)));
  const bool mirrored = Mirrors(toWorld);
  // Leftover indices that form no whole triangle are dropped: 7 indices give 2 triangles.
  for (int i = 0; i + 2 < indexCount; i += 3) {
    triangles_.push_back(indices[i]);
    // Swapping the last two corners restores the outward facing under a mirroring transform.
    triangles_.push_back(indices[mirrored ? i + 2 : i + 1]);
    triangles_.push_back(indices[mirrored ? i + 1 : i + 2]);
  }
  SealShape(shape);
}

void NavGeometry::AddBox(std::uint64_t key, const Mat4& toWorld, const Vec3& center, const Vec3& size) {
  const std::array<Vec3, 8> corners = BoxCorners(toWorld, center, size);
  // The corners are already in world space, so only the facing of a mirroring transform matters.
  NavShape& shape = BeginShape(key, false);
  for (const Vec3& corner : corners) AddVertex(shape, corner);
  const bool mirrored = Mirrors(toWorld);
  for (std::size_t i = 0; i < kBoxTriangles.size(); i += 3) {
    triangles_.push_back(kBoxTriangles[i]);
    triangles_.push_back(kBoxTriangles[mirrored ? i + 2 : i + 1]);
    triangles_.push_back(kBoxTriangles[mirrored ? i + 1 : i + 2]);
  }
  shape.axisAlignedBox = KeepsAxes(toWorld);
  SealShape(shape);
}

void NavGeometry::AddObstacleBox(std::uint64_t key, const Mat4& toWorld, const Vec3& center, const Vec3& size) {
  const std::array<Vec3, 8> corners = BoxCorners(toWorld, center, size);
  std::vector<Vec2> footprint;
  float bottom = std::numeric_limits<float>::max();
  float top = std::numeric_limits<float>::lowest();
  for (const Vec3& corner : corners) {
    footprint.emplace_back(corner.x, corner.z);
    bottom = std::min(bottom, corner.y);
    top = std::max(top, corner.y);
  }
  NavShape& shape = BeginShape(key, true);
  // An obstacle is stored as an outline without triangles; p.y holds the world z. An upright box's
  // eight corners reduce to four.
  for (const Vec2& p : ConvexOutline(std::move(footprint))) AddVertex(shape, Vec3(p.x, bottom, p.y));
  // Set after the vertices, which only raised it to the bottom, and before sealing, which hashes
  // it.
  shape.max.y = top;
  SealShape(shape);
}

void NavGeometry::Finish() {
  // Makes the order of distinct keys independent of the order of adding. Only the shape records
  // move; their offsets into the arrays stay right.
  std::sort(shapes_.begin(), shapes_.end(), [](const NavShape& a, const NavShape& b) { return a.key < b.key; });
}

}  // namespace engine
