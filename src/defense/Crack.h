#pragma once
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace engine {
class DecalProjector;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

// A crack mark on a glass pane: each copy picks one of the crack pictures when it is made, so the
// marks on a pane do not all look alike. With no pictures listed the projector keeps its own.
class Crack : public engine::Component {
 public:
  static void Describe(engine::reflect::TypeBuilder<Crack>& type);

  void OnCreate() override;

  engine::Ref<engine::DecalProjector> _proj;
  // Names of pictures in the texture library.
  std::vector<std::string> _crackTextures;
};
