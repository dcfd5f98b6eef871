#pragma once
#include "platform/core/Ref.h"
#include "platform/scene/Asset.h"
#include "player/CollectibleType.h"

namespace engine {
class SceneObject;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

// Describes one kind of carried item: its kind and its template.
class CollectibleInfo : public engine::Asset {
 public:
  static void Describe(engine::reflect::TypeBuilder<CollectibleInfo>& type);

  engine::Ref<engine::SceneObject> Template;
  CollectibleType _CollectibleType = CollectibleType::None;
};
