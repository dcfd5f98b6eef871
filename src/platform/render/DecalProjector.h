#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Context.h"
#include "platform/core/Math.h"
#include "platform/render/EnabledSet.h"
#include "platform/render/RenderRegistry.h"
#include "platform/scene/Component.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}  // namespace engine::reflect

namespace engine {

// A picture laid on the surface in front of it (crack marks on a floor or a wall): a quad
// across the node's right and up axes, `size` wide and high, facing back along the node's
// forward axis, drawn over the surface it sits on. Each projector has its own texture and
// colour; projectors with the same texture draw in one instanced call.
class DecalProjector : public Component {
 public:
  DecalProjector();
  ~DecalProjector() override;

  static void Describe(reflect::TypeBuilder<DecalProjector>& type);

  static const std::vector<DecalProjector*>& enabledProjectors() {
    return Current<RenderRegistry>().decalProjectors.items();
  }

  Vec2 size() const { return size_; }
  void SetSize(const Vec2& size) { size_ = size; }
  Color color() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }
  // A picture of the texture library by name ("Crack" by default).
  const std::string& textureName() const { return texture_; }
  void SetTexture(std::string name);
  // The library id of the texture, 0 when the name is unknown.
  std::uint32_t textureId() const;

  // The quad's placement in the world: the node's pose with the size as scale.
  Mat4 QuadToWorld() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  Vec2 size_{1.0f, 1.0f};
  Color color_ = Color::White();
  std::string texture_ = "Crack";
  mutable std::string resolvedName_;
  mutable std::uint32_t resolvedId_ = 0;
  EnabledSet<DecalProjector>::Slot slot_;
};

}  // namespace engine
