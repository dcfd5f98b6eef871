#pragma once
#include "platform/core/Math.h"

namespace engine {

// Axis-aligned box given by its centre and half sizes.
struct Bounds3 {
  Vec3 center{0.0f};
  Vec3 extents{0.0f};

  Bounds3() = default;
  Bounds3(const Vec3& centre, const Vec3& size) : center(centre), extents(size * 0.5f) {}

  static Bounds3 FromMinMax(const Vec3& min, const Vec3& max);

  Vec3 size() const { return extents * 2.0f; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  void SetMinMax(const Vec3& min, const Vec3& max);

  // Boxes that touch on a face count as overlapping.
  bool Intersects(const Bounds3& other) const;
  bool Contains(const Vec3& point) const;
  void Encapsulate(const Vec3& point);
  void Encapsulate(const Bounds3& other);
  Vec3 ClosestPoint(const Vec3& point) const;

  bool operator==(const Bounds3&) const = default;
};

}  // namespace engine
