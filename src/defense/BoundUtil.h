#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

// A spawn area: a rectangle of `size` (width along the node's right axis, height along its up
// axis) centred on the node.
class BoundUtil : public engine::Component {
 public:
  static void Describe(engine::reflect::TypeBuilder<BoundUtil>& type);

  engine::Vec3 GetRandomPoint() const;
  // An authoring aid: size := the node's X and Y scale.
  void GetSize();

  engine::Vec2 size{1.0f, 1.0f};
};
