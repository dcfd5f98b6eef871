#include "platform/render/Material.h"

namespace engine {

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

bool Material::HasProperty(std::string_view property) const { return colors_.find(property) != colors_.end(); }

}  // namespace engine
