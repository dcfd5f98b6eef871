#pragma once
#include <string>
#include <vector>

#include "platform/render/FontAtlas.h"
#include "platform/render/GlProgram.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/RenderStats.h"
#include "platform/render/ScreenBatches.h"
#include "platform/render/ScreenDrawList.h"

namespace engine {

class GlTextureCache;

// Draws a ScreenDrawList over the scene with OpenGL: one call per ScreenBatch, screen items in
// pixels without depth, world canvases' items through the camera and tested against the
// scene's depth. Needs the GL context current for its whole life.
class GlScreenRenderer {
 public:
  GlScreenRenderer() = default;
  ~GlScreenRenderer();
  GlScreenRenderer(const GlScreenRenderer&) = delete;
  GlScreenRenderer& operator=(const GlScreenRenderer&) = delete;

  bool Init(std::string& error);
  void Draw(const ScreenDrawList& list, const RenderFrame& frame, GlTextureCache& textures, RenderStats& stats);

 private:
  struct Vertex {
    float x, y, z;
    float u, v;
    Color color;
    float localX, localY;
    float fillKind, fillOrigin, fillClockwise, fillAmount;
    float alphaMask;
  };

  void AddQuad(const ScreenQuad& quad);
  // `toClip` places a world-space canvas's units in clip space; nullptr for screen space.
  void AddText(const ScreenDrawList& list, const ScreenDrawList::TextRun& run, const Mat4* toClip,
               const RenderFrame& frame);
  void AddCorners(const std::array<Vertex, 4>& corners);

  GlProgram program_;
  int matrixUniform_ = -1;
  int textureUniform_ = -1;
  unsigned vertexArray_ = 0;
  unsigned vertexBuffer_ = 0;
  std::vector<Vertex> vertices_;
  std::vector<GlyphQuad> glyphs_;
  std::vector<ScreenBatch> batches_;
  std::vector<std::size_t> batchEnds_;  // vertices_ index where each batch ends
};

}  // namespace engine
