#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Context.h"
#include "platform/core/Math.h"
#include "platform/render/RenderRegistry.h"
#include "platform/scene/Component.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}  // namespace engine::reflect

namespace engine {

// The sun: a directional light shining along its node's forward axis, with the ambient light
// of the scene and a shadow map over the part of the view nearer than `shadowDistance`.
// One light is drawn: the first enabled one (by creation).
class Light : public Component {
 public:
  Light();
  ~Light() override;

  static void Describe(reflect::TypeBuilder<Light>& type);

  static Light* main();

  Vec3 direction() const;
  Color color() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }
  float intensity() const { return intensity_; }
  void SetIntensity(float intensity) { intensity_ = intensity; }
  Color ambientColor() const { return ambient_; }
  void SetAmbientColor(const Color& color) { ambient_ = color; }
  bool shadows() const { return shadows_; }
  void SetShadows(bool on) { shadows_ = on; }
  // 0 leaves shadowed places lit, 1 leaves them only the ambient light.
  float shadowStrength() const { return shadowStrength_; }
  void SetShadowStrength(float strength) { shadowStrength_ = strength; }
  float shadowDistance() const { return shadowDistance_; }
  void SetShadowDistance(float distance) { shadowDistance_ = distance; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Unregister();

  RenderRegistry* registry_ = nullptr;  // the one it is enabled in

  std::uint64_t serial_;
  Color color_{1.0f, 0.96f, 0.84f, 1.0f};
  float intensity_ = 1.0f;
  Color ambient_{0.42f, 0.45f, 0.5f, 1.0f};
  bool shadows_ = true;
  float shadowStrength_ = 0.8f;
  float shadowDistance_ = 60.0f;
};

}  // namespace engine
