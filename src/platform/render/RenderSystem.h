#pragma once
#include <cstdint>
#include <string>

#include "platform/render/FrameBuilder.h"
#include "platform/render/RenderBackend.h"

namespace engine {

class World;

// Joins drawing to the frame: at the drawing phase of every World::Step it gathers the scene
// (so what is drawn is the scene as the late hooks left it), and Render, called after the step,
// draws that and the frame's screen list through the backend. One exists at a time.
class RenderSystem {
 public:
  RenderSystem(World& world, RenderBackend& backend);
  ~RenderSystem();
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  static RenderSystem* TryCurrent();

  // Draws the gathered frame and ScreenDrawList::Main(), then clears the list.
  void Render();
  // Writes the picture last drawn as PNG; call after Render, before the buffers swap. False
  // (logged) when the backend keeps no picture or the file cannot be written.
  bool Screenshot(const std::string& path);

  const RenderStats& stats() const { return backend_.stats(); }
  const RenderFrame& frame() const { return frame_; }
  RenderBackend& backend() { return backend_; }

 private:
  void Gather();

  World& world_;
  RenderBackend& backend_;
  FrameBuilder builder_;
  RenderFrame frame_;
  std::uint64_t phaseToken_;
  Image picture_;
};

}  // namespace engine
