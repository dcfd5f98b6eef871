#pragma once
#include <cstdint>
#include <string>

#include "platform/render/FrameBuilder.h"
#include "platform/render/RenderBackend.h"

namespace engine {

// Draws a world: Gather, at the drawing phase of every step, takes in the scene as the late hooks
// left it, and Render, called after the step, draws that and the frame's screen list through the
// backend. Whoever owns the world and the backend joins Gather to the frame.
class RenderSystem {
 public:
  explicit RenderSystem(RenderBackend& backend) : backend_(backend) {}
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  void Gather();

  // Draws the gathered frame and ScreenDrawList::Main(), then clears the list.
  void Render();
  // Writes the picture last drawn as PNG; call after Render, before the buffers swap. False
  // (logged) when the backend keeps no picture or the file cannot be written.
  bool Screenshot(const std::string& path);

  const RenderStats& stats() const { return backend_.stats(); }
  const RenderFrame& frame() const { return frame_; }
  RenderBackend& backend() { return backend_; }

 private:
  RenderBackend& backend_;
  FrameBuilder builder_;
  RenderFrame frame_;
  Image picture_;
};

}  // namespace engine
