#pragma once
#include <memory>
#include <string>

#include "platform/render/RenderBackend.h"

namespace engine {

// Draws with OpenGL 3.3 core into the context current when it was made: a shadow pass from
// the light, the opaque batches, the decals, the transparent batches back to front, the
// particles, then the screen list. Every batch is one instanced call.
class GlRenderBackend : public RenderBackend {
 public:
  // Needs a current OpenGL 3.3 (or later) core context; nullptr with the reason in `error`.
  static std::unique_ptr<GlRenderBackend> Create(std::string& error);
  ~GlRenderBackend() override;

  const char* name() const override { return "gl"; }
  void Draw(const RenderFrame& frame, const ScreenDrawList& screen) override;
  bool ReadPixels(Image& image) override;
  // The GL_RENDERER string of the context ("llvmpipe ..." under Mesa's software renderer).
  const std::string& rendererName() const;

 private:
  struct Impl;
  explicit GlRenderBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
