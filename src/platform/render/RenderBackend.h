#pragma once
#include "platform/render/Image.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/RenderStats.h"
#include "platform/render/ScreenDrawList.h"

namespace engine {

// Draws frames. The GL backend draws into the current OpenGL context; the null backend draws
// nothing but counts what would be drawn, the same way.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;

  virtual const char* name() const = 0;
  // Draws the scene of `frame`, then the screen list over it, and counts both in stats().
  virtual void Draw(const RenderFrame& frame, const ScreenDrawList& screen) = 0;
  // The picture last drawn (before the buffers swap); false when the backend keeps none.
  virtual bool ReadPixels(Image& image) = 0;

  const RenderStats& stats() const { return stats_; }

 protected:
  RenderStats stats_;
};

}  // namespace engine
