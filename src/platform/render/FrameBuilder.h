#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/RenderFrame.h"

namespace engine {

class Camera;
class Light;

// Gathers what the scene shows into a RenderFrame: the main camera, the main light with its
// shadow projection, the enabled mesh renderers grouped into instanced batches, the live
// particles and the decals. Without a main camera the frame has nothing but its size.
// Reuses its storage, so steady frames allocate nothing.
class FrameBuilder {
 public:
  void Build(int width, int height, RenderFrame& frame);

 private:
  struct MeshEntry {
    std::uint64_t material;
    PrimitiveType mesh;
    bool castShadows;
    bool receiveShadows;
    float depth;
    MeshInstance instance;
  };
  struct ParticleEntry {
    float depth;
    std::uint32_t texture;
    ParticleInstance instance;
  };

  void GatherMeshes(RenderFrame& frame);
  void GatherParticles(RenderFrame& frame);
  void GatherDecals(RenderFrame& frame);
  static void SetCamera(const Camera& camera, RenderFrame& frame);
  static void SetLight(const Light& light, const Camera& camera, RenderFrame& frame);
  // Appends the entries as batches, merging neighbours that can draw together.
  static void AppendBatches(const std::vector<MeshEntry>& entries, bool transparent, RenderFrame& frame);

  std::vector<MeshEntry> opaque_;
  std::vector<MeshEntry> transparent_;
  std::vector<ParticleEntry> particles_;
};

}  // namespace engine
