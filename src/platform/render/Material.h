#pragma once
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Color.h"
#include "platform/core/Object.h"

namespace engine {

// A surface description shared by the renderers that use it: a name and named colour
// properties ("_Color" is the main colour). The renderer reads them when it draws.
class Material : public Object {
 public:
  explicit Material(std::string name = "Material") : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void SetColor(std::string_view property, const Color& color);
  // White for a property never set.
  Color GetColor(std::string_view property) const;
  bool HasProperty(std::string_view property) const;
  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& color) { SetColor("_Color", color); }

 private:
  std::string name_;
  std::map<std::string, Color, std::less<>> colors_;
};

}  // namespace engine
