#pragma once
#include "platform/core/Math.h"
#include "platform/nav/NavSource.h"

namespace engine {

namespace reflect {
template <class T>
class TypeBuilder;
}

// A box, in the node's frame and placed by its pose and scale, that carves its footprint out of
// the walkable surface (plus the agent radius around it) wherever the surface passes through
// the box's height range. It adds no walkable area of its own.
class NavObstacle : public NavSource {
 public:
  static void Describe(reflect::TypeBuilder<NavObstacle>& type);

  Vec3 center() const { return center_; }
  void SetCenter(const Vec3& center) { center_ = center; }
  Vec3 size() const { return size_; }
  void SetSize(const Vec3& size) { size_ = size; }

  void AppendTo(NavGeometry& geometry) const override;

 private:
  Vec3 center_{0.0f};
  Vec3 size_{1.0f};
};

}  // namespace engine
