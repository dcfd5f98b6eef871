#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Color.h"
#include "platform/scene/Asset.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}  // namespace engine::reflect

namespace engine {

enum class RenderMode : std::uint8_t { Opaque, Transparent };

// A surface description shared by the renderers that use it: a name and named colour
// properties ("_Color" is the main colour). The renderer reads them when it draws. Shipped
// materials are asset files: {"type": "Material", "colors": {"_Color": "#FF8800"}}.
class Material : public Asset {
 public:
  explicit Material(std::string name = "Material") : name_(std::move(name)) {}

  static void Describe(reflect::TypeBuilder<Material>& type);

  const std::string& name() const { return name_; }
  void SetColor(std::string_view property, const Color& color);
  // White for a property never set.
  Color GetColor(std::string_view property) const;
  bool HasProperty(std::string_view property) const;
  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& color) { SetColor("_Color", color); }

  // Transparent materials blend by the alpha of "_Color" and draw after the opaque ones, back to
  // front (glass, effects). An opaque material whose alpha is below 1 draws as transparent too,
  // so fading any material out needs no switch.
  RenderMode renderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode mode) { renderMode_ = mode; }
  bool drawsTransparent() const { return renderMode_ == RenderMode::Transparent || color().a < 1.0f; }

  // A copy for one renderer ("<name> (Instance)"). Copies draw in one batch with the material
  // they come from; only their colours differ per instance.
  std::unique_ptr<Material> Instantiate() const;
  // Materials with the same key draw together.
  ObjectId batchKey() const { return batchSource_ ? batchSource_ : GetInstanceID(); }

 private:
  std::string name_;
  std::map<std::string, Color, std::less<>> colors_;
  RenderMode renderMode_ = RenderMode::Opaque;
  ObjectId batchSource_;  // the material this one was copied from, or none
};

}  // namespace engine
