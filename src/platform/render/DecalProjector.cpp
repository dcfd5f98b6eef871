#include "platform/render/DecalProjector.h"

#include "platform/reflect/Type.h"
#include "platform/render/TextureLibrary.h"
#include "platform/scene/Node.h"

namespace engine {

DecalProjector::DecalProjector() = default;

DecalProjector::~DecalProjector() { slot_.Leave(); }

void DecalProjector::Describe(reflect::TypeBuilder<DecalProjector>& type) {
  type.Field("size", &DecalProjector::size_)
      .Field("color", &DecalProjector::color_)
      .Field("texture", &DecalProjector::texture_);
}

void DecalProjector::SetTexture(std::string name) { texture_ = std::move(name); }

std::uint32_t DecalProjector::textureId() const {
  // The name may be set straight into the field by a file, so the id is looked up on change.
  if (resolvedName_ != texture_) {
    resolvedName_ = texture_;
    resolvedId_ = TextureLibrary::Find(texture_);
  }
  return resolvedId_;
}

Mat4 DecalProjector::QuadToWorld() const {
  const Mat4 pose = glm::translate(Mat4(1.0f), node().position()) * glm::mat4_cast(node().rotation());
  return glm::scale(pose, Vec3(size_, 1.0f));
}

void DecalProjector::OnEnable() { Current<RenderRegistry>().decalProjectors.Add(this, slot_); }

void DecalProjector::OnDisable() { slot_.Leave(); }

}  // namespace engine
