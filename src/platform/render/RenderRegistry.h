#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/EnabledSet.h"
#include "platform/render/ScreenDrawList.h"

namespace engine {

class Camera;
class DecalProjector;
class Light;
class MeshRenderer;
class ParticleEffect;

// What one world draws: its enabled drawing components, for the renderer to walk without
// searching the scene, and the frame's screen list. The world owns it.
struct RenderRegistry {
  EnabledSet<MeshRenderer> meshRenderers;
  EnabledSet<DecalProjector> decalProjectors;
  EnabledSet<ParticleEffect> particleEffects;
  std::vector<Camera*> cameras;  // enabled, in creation order
  std::vector<Light*> lights;    // enabled, in creation order
  std::uint64_t lastCameraSerial = 0;
  std::uint64_t lastLightSerial = 0;
  std::uint32_t lastParticleSeed = 0;
  ScreenDrawList screenList;
};

}  // namespace engine
