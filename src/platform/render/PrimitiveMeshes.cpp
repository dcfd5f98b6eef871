/*
 * Generates the vertices, normals, texture coordinates and indices of the built-in shapes. A shape
 * function fills a local MeshBuilder, mostly by handing Grid a function from (u, v) to a position
 * and normal, and Finish adds the bounds and moves the mesh out. Triangles are wound by comparing
 * their face with a normal, so the shape functions need not care about corner order. The first
 * call of Get builds all the shapes; later calls return references into the same array.
 */
#include "platform/render/PrimitiveMeshes.h"

#include <array>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
constexpr int kRoundSegments = 24;
constexpr int kSphereRings = 16;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

class MeshBuilder {
 public:
  std::uint32_t Vertex(const Vec3& position, const Vec3& normal, const Vec2& uv) {
    mesh_.vertices.push_back({position, normal, uv});
    return static_cast<std::uint32_t>(mesh_.vertices.size() - 1);
  }
  // Orders the triangle so that it faces along `outward`.
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vec3& outward) {
    const Vec3& pa = mesh_.vertices[a].position;
    const Vec3 face = glm::cross(mesh_.vertices[b].position - pa, mesh_.vertices[c].position - pa);
    // A cross product pointing against `outward` means the corners run the wrong way round, and
    // swapping two of them flips it. A face without area gives zero and keeps its order.
    if (glm::dot(face, outward) < 0.0f) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
  }
  // The sum of the three normals serves as the outward direction. It needs no normalising, because
  // Triangle uses only the sign of the dot product.
  void TriangleByNormals(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    Triangle(a, b, c, mesh_.vertices[a].normal + mesh_.vertices[b].normal + mesh_.vertices[c].normal);
  }
  // A grid of (rows + 1) x (columns + 1) vertices from `point(u, v)` joined into quads.
  template <class Point>
  void Grid(int rows, int columns, Point point) {
    // Indices count on from the vertices already present, so several grids and discs can share one
    // mesh.
    const auto first = static_cast<std::uint32_t>(mesh_.vertices.size());
    for (int r = 0; r <= rows; ++r)
      for (int c = 0; c <= columns; ++c) {
        const Vec2 uv(static_cast<float>(c) / static_cast<float>(columns),
                      static_cast<float>(r) / static_cast<float>(rows));
        const auto [position, normal] = point(uv.x, uv.y);
        Vertex(position, normal, uv);
      }
    const auto stride = static_cast<std::uint32_t>(columns + 1);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        // The quad's lowest corner. With 24 columns the stride is 25, so row 2, column 3 of a
        // first grid gives 53, and the quad's corners are 53, 54, 79 and 78.
        const std::uint32_t i = first + static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(c);
        // Degenerate triangles (at poles) are harmless; orient by the average normal.
        TriangleByNormals(i, i + 1, i + stride + 1);
        TriangleByNormals(i, i + stride + 1, i + stride);
      }
  }
  // A flat disc facing `normal` at height y.
  void Disc(float y, float radius, const Vec3& normal) {
    const std::uint32_t centre = Vertex(Vec3(0.0f, y, 0.0f), normal, Vec2(0.5f));
    const auto first = static_cast<std::uint32_t>(mesh_.vertices.size());
    // The rim's first point is repeated at the end, so the last triangle can use i + 1 without
    // wrapping round. The rim has its own vertices even where it meets a side, because its normals
    // differ and the edge must stay sharp.
    for (int i = 0; i <= kRoundSegments; ++i) {
      const float a = kTwoPi * static_cast<float>(i) / kRoundSegments;
      Vertex(Vec3(std::cos(a) * radius, y, std::sin(a) * radius), normal,
             Vec2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)));
    }
    for (int i = 0; i < kRoundSegments; ++i)
      Triangle(centre, first + static_cast<std::uint32_t>(i), first + static_cast<std::uint32_t>(i) + 1, normal);
  }

  // Call it last and once: the mesh is moved out of the builder. The box starts inverted so that
  // the first vertex sets both ends.
  MeshData Finish() {
    Vec3 min(1e30f), max(-1e30f);
    for (const MeshVertex& v : mesh_.vertices) {
      min = glm::min(min, v.position);
      max = glm::max(max, v.position);
    }
    mesh_.bounds = Bounds3::FromMinMax(min, max);
    return std::move(mesh_);
  }

 private:
  MeshData mesh_;
};

struct Surface {
  Vec3 position;
  Vec3 normal;
};

// A unit vector in the horizontal plane: u = 0 points along +x, u = 0.25 along +z, and u = 1 is
// back at the start.
Vec3 Around(float u) { return {std::cos(kTwoPi * u), 0.0f, std::sin(kTwoPi * u)}; }

MeshData Box() {
  MeshBuilder b;
  const Vec3 axes[3] = {axis::right, axis::up, axis::forward};
  for (int a = 0; a < 3; ++a)
    for (float sign : {-1.0f, 1.0f}) {
      // Each face gets four vertices of its own, 24 in all, so that its normal stays flat up to
      // the edges. The other two axes follow in cyclic order: for up (a = 1), s runs along forward
      // and t along right.
      const Vec3 n = axes[a] * sign;
      const Vec3 s = axes[(a + 1) % 3] * 0.5f, t = axes[(a + 2) % 3] * 0.5f;
      const Vec3 c = n * 0.5f;
      const std::uint32_t i0 = b.Vertex(c - s - t, n, {0, 0}), i1 = b.Vertex(c + s - t, n, {1, 0});
      const std::uint32_t i2 = b.Vertex(c + s + t, n, {1, 1}), i3 = b.Vertex(c - s + t, n, {0, 1});
      b.Triangle(i0, i1, i2, n);
      b.Triangle(i0, i2, i3, n);
    }
  return b.Finish();
}

Surface SpherePoint(float u, float v, float radius, float centreY) {
  // v = 0.5 is the equator and v = 1 the top. At either pole the cosine vanishes, so a whole row
  // of vertices meets in one point.
  const float polar = std::numbers::pi_v<float> * (v - 0.5f);  // -pi/2 at the bottom
  const Vec3 n = Around(u) * std::cos(polar) + axis::up * std::sin(polar);
  return {n * radius + Vec3(0.0f, centreY, 0.0f), n};
}

MeshData Sphere() {
  MeshBuilder b;
  b.Grid(kSphereRings, kRoundSegments, [](float u, float v) { return SpherePoint(u, v, 0.5f, 0.0f); });
  return b.Finish();
}

MeshData Capsule() {
  MeshBuilder b;
  // The half spheres are centred at y = -0.5 and 0.5, which makes the capsule 2 high. Neighbouring
  // parts repeat the row where they meet with equal normals, so no seam shows in the shading. Grid
  // stores its own v, so the texture runs from 0 to 1 in each part anew.
  const int half = kSphereRings / 2;
  // The lower half sphere, the side, the upper half sphere: v of each maps into its own part.
  b.Grid(half, kRoundSegments, [](float u, float v) { return SpherePoint(u, v * 0.5f, 0.5f, -0.5f); });
  b.Grid(1, kRoundSegments, [](float u, float v) {
    return Surface{Around(u) * 0.5f + Vec3(0.0f, v - 0.5f, 0.0f), Around(u)};
  });
  b.Grid(half, kRoundSegments, [](float u, float v) { return SpherePoint(u, 0.5f + v * 0.5f, 0.5f, 0.5f); });
  return b.Finish();
}

MeshData Cylinder() {
  MeshBuilder b;
  b.Grid(1, kRoundSegments, [](float u, float v) {
    // v from 0 to 1 becomes y from -1 to 1, the heights at which the two discs close the ends.
    return Surface{Around(u) * 0.5f + Vec3(0.0f, 2.0f * v - 1.0f, 0.0f), Around(u)};
  });
  b.Disc(1.0f, 0.5f, axis::up);
  b.Disc(-1.0f, 0.5f, -axis::up);
  return b.Finish();
}

MeshData Cone() {
  MeshBuilder b;
  // The side's normals lean up by the slope: radius 0.5 over height 1.
  const float slope = std::atan2(0.5f, 1.0f);
  b.Grid(1, kRoundSegments, [slope](float u, float v) {
    const Vec3 n = Around(u) * std::cos(slope) + axis::up * std::sin(slope);
    // The radius shrinks from 0.5 at the base to 0 at the tip, where each column keeps a vertex
    // with its own normal.
    return Surface{Around(u) * (0.5f * (1.0f - v)) + Vec3(0.0f, v - 0.5f, 0.0f), n};
  });
  b.Disc(-0.5f, 0.5f, -axis::up);
  return b.Finish();
}

MeshData Plane() {
  MeshBuilder b;
  b.Grid(10, 10, [](float u, float v) { return Surface{Vec3(10.0f * u - 5.0f, 0.0f, 10.0f * v - 5.0f), axis::up}; });
  return b.Finish();
}

MeshData Ring() {
  constexpr float kCentreRadius = 0.5f, kTubeRadius = 0.1f;
  MeshBuilder b;
  // u runs round the ring and v round the tube, so the shape reaches from radius 0.4 to 0.6 and
  // 0.1 above and below its plane.
  b.Grid(12, kRoundSegments * 2, [](float u, float v) {
    const float tube = kTwoPi * v;
    const Vec3 n = Around(u) * std::cos(tube) + axis::up * std::sin(tube);
    return Surface{Around(u) * kCentreRadius + n * kTubeRadius, n};
  });
  return b.Finish();
}

MeshData Quad() {
  MeshBuilder b;
  const Vec3 n = -axis::forward;
  const std::uint32_t i0 = b.Vertex({-0.5f, -0.5f, 0.0f}, n, {0, 0}), i1 = b.Vertex({0.5f, -0.5f, 0.0f}, n, {1, 0});
  const std::uint32_t i2 = b.Vertex({0.5f, 0.5f, 0.0f}, n, {1, 1}), i3 = b.Vertex({-0.5f, 0.5f, 0.0f}, n, {0, 1});
  b.Triangle(i0, i1, i2, n);
  b.Triangle(i0, i2, i3, n);
  return b.Finish();
}

MeshData Build(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Box:
      return Box();
    case PrimitiveType::Sphere:
      return Sphere();
    case PrimitiveType::Capsule:
      return Capsule();
    case PrimitiveType::Cylinder:
      return Cylinder();
    case PrimitiveType::Cone:
      return Cone();
    case PrimitiveType::Plane:
      return Plane();
    case PrimitiveType::Ring:
      return Ring();
    case PrimitiveType::Quad:
      return Quad();
  }
  // Reached only by a value that matches no case.
  return Box();
}
}  // namespace

const MeshData& PrimitiveMeshes::Get(PrimitiveType type) {
  // Initialised once, on the first call, and kept until the program ends, so the returned
  // references stay valid. An enumerator's value is its place in the array.
  static const std::array<MeshData, kPrimitiveTypeCount> meshes = [] {
    std::array<MeshData, kPrimitiveTypeCount> all;
    for (int i = 0; i < kPrimitiveTypeCount; ++i)
      all[static_cast<std::size_t>(i)] = Build(static_cast<PrimitiveType>(i));
    return all;
  }();
  return meshes[static_cast<std::size_t>(type)];
}

}  // namespace engine
