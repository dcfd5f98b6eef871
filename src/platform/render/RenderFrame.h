#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace engine {

// One mesh drawn: its placement and its colour (the material's, or its own copy's).
struct MeshInstance {
  Mat4 model;
  Color color;
};

// Instances [first, first + count) of frame.instances drawn in one call.
struct MeshBatch {
  PrimitiveType mesh;
  bool transparent;
  bool castShadows;
  bool receiveShadows;
  std::uint32_t first;
  std::uint32_t count;
};

struct ParticleInstance {
  Vec3 position;
  float size;
  Color color;
};

struct DecalInstance {
  Mat4 model;  // the unit quad to the world
  Color color;
};

// Instances [first, first + count) of the particles or decals, drawn with one texture.
struct TexturedBatch {
  std::uint32_t texture;
  std::uint32_t first;
  std::uint32_t count;
};

struct FrameCamera {
  bool present = false;
  Mat4 view{1.0f};
  Mat4 projection{1.0f};
  Mat4 viewProjection{1.0f};
  Vec3 position{0.0f};
  Vec3 right{1.0f, 0.0f, 0.0f};
  Vec3 up{0.0f, 1.0f, 0.0f};
  Vec3 forward{0.0f, 0.0f, 1.0f};
  Color background = Color::Black();
};

struct FrameLight {
  bool present = false;
  Vec3 direction{0.0f, -1.0f, 0.0f};  // the way the light travels
  Color color = Color::White();       // times the intensity
  Color ambient{0.4f, 0.4f, 0.4f, 1.0f};
  bool shadows = false;
  float shadowStrength = 0.0f;
  Mat4 shadowViewProjection{1.0f};  // world to the shadow map's clip space
};

// Everything the scene draws this frame, gathered at the drawing phase of the frame order.
// Batches come in drawing order: opaque ones first (grouped by mesh and material), then
// transparent ones back to front. Storage is kept from frame to frame.
struct RenderFrame {
  int width = 1;  // the view
  int height = 1;
  // Where the view lies in the drawable and the drawable's size; outside the view are bars.
  int viewX = 0;
  int viewY = 0;
  int surfaceWidth = 0;  // 0: the view's size
  int surfaceHeight = 0;
  FrameCamera camera;
  FrameLight light;
  std::vector<MeshInstance> instances;
  std::vector<MeshBatch> batches;
  std::vector<ParticleInstance> particles;  // back to front
  std::vector<TexturedBatch> particleBatches;
  std::vector<DecalInstance> decals;
  std::vector<TexturedBatch> decalBatches;

  void Clear() {
    camera = {};
    light = {};
    instances.clear();
    batches.clear();
    particles.clear();
    particleBatches.clear();
    decals.clear();
    decalBatches.clear();
  }
};

}  // namespace engine
