/*
 * Stores named colours in a sorted map and makes per-renderer copies that remember which material
 * they came from, so copies and source share a batch key.
 */
#include "platform/render/Material.h"

#include "platform/reflect/Type.h"

namespace engine::reflect {
template <>
struct EnumNames<RenderMode> {
  static constexpr std::array<std::pair<const char*, RenderMode>, 2> values{
      {{"Opaque", RenderMode::Opaque}, {"Transparent", RenderMode::Transparent}}};
};
}  // namespace engine::reflect

namespace engine {

// Looks up by string_view without building a string; only a new property allocates its key.
void Material::SetColor(std::string_view property, const Color& color) {
  const auto found = colors_.find(property);
  if (found != colors_.end()) {
    found->second = color;
  } else {
    colors_.emplace(std::string(property), color);
  }
}

Color Material::GetColor(std::string_view property) const {
  const auto found = colors_.find(property);
  return found != colors_.end() ? found->second : Color::White();
}

void Material::Describe(reflect::TypeBuilder<Material>& type) {
  type.Field("name", &Material::name_).Field("colors", &Material::colors_).Field("renderMode", &Material::renderMode_);
}

// Tells a property set to white from one never set, which GetColor cannot.
bool Material::HasProperty(std::string_view property) const { return colors_.find(property) != colors_.end(); }

std::unique_ptr<Material> Material::Instantiate() const {
  auto copy = std::make_unique<Material>(name_ + " (Instance)");
  copy->colors_ = colors_;
  copy->renderMode_ = renderMode_;
  // Takes the batch key rather than this material's own id, so a copy of a copy still points at
  // the first material: from id 10, both generations carry 10.
  copy->batchSource_ = batchKey();
  return copy;
}

}  // namespace engine
