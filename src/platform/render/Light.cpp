/*
 * Keeps the enabled lights in a static list sorted by creation serial, from which main() picks the
 * one to draw. Enabling inserts a light at its place, and disabling or destroying takes it out, so
 * the list holds no dangling pointers.
 */
#include "platform/render/Light.h"

#include <algorithm>

#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"

namespace engine {

Light::Light() : serial_(++lastSerial_) {}

Light::~Light() { Unregister(); }

void Light::Describe(reflect::TypeBuilder<Light>& type) {
  type.Field("color", &Light::color_)
      .Field("intensity", &Light::intensity_)
      .Field("ambientColor", &Light::ambient_)
      .Field("shadows", &Light::shadows_)
      .Field("shadowStrength", &Light::shadowStrength_)
      .Field("shadowDistance", &Light::shadowDistance_);
}

// Skips lights no longer alive that are still listed; nullptr means there is no light to draw.
Light* Light::main() {
  for (Light* light : enabled_)
    if (light->IsAlive()) return light;
  return nullptr;
}

Vec3 Light::direction() const { return node().forward(); }

// Sorting by serial makes the order of enabling irrelevant: if light 2 is enabled before light 1,
// light 1 still comes first. A light already listed is not added twice.
void Light::OnEnable() {
  const auto at = std::lower_bound(enabled_.begin(), enabled_.end(), serial_,
                                   [](const Light* l, std::uint64_t serial) { return l->serial_ < serial; });
  if (at == enabled_.end() || *at != this) enabled_.insert(at, this);
}

void Light::OnDisable() { Unregister(); }

// Erasing a light that is not listed does nothing, so the destructor can repeat what OnDisable
// did.
void Light::Unregister() { std::erase(enabled_, this); }

}  // namespace engine
