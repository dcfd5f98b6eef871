/*
 * Picks random spawn points in a flat rectangle centred on a node, and can take that rectangle's
 * size from the node's scale.
 */
#include "defense/BoundUtil.h"

#include "platform/core/Random.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"

void BoundUtil::Describe(engine::reflect::TypeBuilder<BoundUtil>& type) {
  type.Field("size", &BoundUtil::size);
  type.Operation("GetSize", &BoundUtil::GetSize);
}

engine::Vec3 BoundUtil::GetRandomPoint() const {
  const engine::Node& area = node();
  // A size of 4 by 2 gives offsets of -2 to 2 and -1 to 1.
  const float across = engine::Random::Range(-size.x / 2.0f, size.x / 2.0f);
  const float along = engine::Random::Range(-size.y / 2.0f, size.y / 2.0f);
  return area.position() + area.right() * across + area.up() * along;
}

void BoundUtil::GetSize() {
  const engine::Vec3 scale = node().localScale();
  size = {scale.x, scale.y};
}
