/*
 * Keeps the enabled lights of a registry sorted by serial, which grows with construction order.
 * main() therefore picks the earliest constructed light that is alive, whatever order the lights
 * were enabled in.
 */
#include "platform/render/Light.h"

#include <algorithm>

#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"

namespace engine {

Light::Light() : serial_(++Current<RenderRegistry>().lastLightSerial) {}

Light::~Light() { Unregister(); }

void Light::Describe(reflect::TypeBuilder<Light>& type) {
  type.Field("color", &Light::color_)
      .Field("intensity", &Light::intensity_)
      .Field("ambientColor", &Light::ambient_)
      .Field("shadows", &Light::shadows_)
      .Field("shadowStrength", &Light::shadowStrength_)
      .Field("shadowDistance", &Light::shadowDistance_);
}

Light* Light::main() {
  for (Light* light : Current<RenderRegistry>().lights)
    if (light->IsAlive()) return light;
  return nullptr;
}

Vec3 Light::direction() const { return node().forward(); }

void Light::OnEnable() {
  registry_ = &Current<RenderRegistry>();
  std::vector<Light*>& enabled = registry_->lights;
  // Finds the light's place by serial: with 2 and 3 listed, re-enabling 1 puts it back in front. A
  // light already listed is not added twice.
  const auto at = std::lower_bound(enabled.begin(), enabled.end(), serial_,
                                   [](const Light* l, std::uint64_t serial) { return l->serial_ < serial; });
  if (at == enabled.end() || *at != this) enabled.insert(at, this);
}

void Light::OnDisable() { Unregister(); }

void Light::Unregister() {
  if (registry_) std::erase(registry_->lights, this);
  // Makes a second call harmless, as when the destructor follows OnDisable.
  registry_ = nullptr;
}

}  // namespace engine
