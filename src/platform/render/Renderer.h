#pragma once
#include "platform/core/Bounds3.h"
#include "platform/scene/Component.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}  // namespace engine::reflect

namespace engine {

// Something drawn at its node. It knows the box it occupies in its node's frame; the drawing
// backend and the meshes that set that box come with the render module.
class Renderer : public Component {
 public:
  // The fields a level designer sets, and the operations bindings may call.
  static void Describe(reflect::TypeBuilder<Renderer>& type);

  const Bounds3& localBounds() const { return localBounds_; }
  void SetLocalBounds(const Bounds3& bounds) { localBounds_ = bounds; }

  // World axis-aligned box around the local box as the node places it (position, rotation, scale).
  Bounds3 bounds() const;

 private:
  Bounds3 localBounds_;
};

}  // namespace engine
