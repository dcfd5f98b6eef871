#pragma once
#include <span>
#include <string>
#include <vector>

#include "platform/render/RenderBackend.h"
#include "platform/render/ScreenBatches.h"

namespace engine {

// Draws nothing. It keeps the last frame and the texts it would have drawn, and counts draw
// calls, instances and triangles exactly as the GL backend issues them, so headless runs and
// tests can check what would be on screen.
class NullRenderBackend : public RenderBackend {
 public:
  const char* name() const override { return "null"; }
  void Draw(const RenderFrame& frame, const ScreenDrawList& screen) override;
  bool ReadPixels(Image&) override { return false; }

  const RenderFrame& lastFrame() const { return frame_; }
  // The texts of the last frame's screen list, in drawing order.
  std::span<const std::string> texts() const { return {texts_.data(), textCount_}; }
  int frameCount() const { return frames_; }

 private:
  void CountScene(const RenderFrame& frame);
  void CountScreen(const ScreenDrawList& screen, const RenderFrame& frame);

  RenderFrame frame_;
  std::vector<std::string> texts_;  // only grows, so steady frames reuse the strings
  std::vector<ScreenBatch> batches_;
  std::size_t textCount_ = 0;
  int frames_ = 0;
};

}  // namespace engine
