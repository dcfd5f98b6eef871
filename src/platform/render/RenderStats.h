#pragma once
#include <cstdint>

namespace engine {

// What one frame drew. Both backends count the same way: one draw call per batch of the main
// pass (meshes, particles, decals, screen items); the shadow pass is counted apart.
struct RenderStats {
  int drawCalls = 0;
  int shadowDrawCalls = 0;
  int instances = 0;  // meshes, particles and decals drawn in the main pass
  std::int64_t triangles = 0;
  int texts = 0;  // text runs drawn (screen and world canvases)
  int screenQuads = 0;
};

}  // namespace engine
