#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

// The stages of a frame, in the order the world runs them (see the frame order on Scene), and the
// drawing the program does after the world's step.
enum class FrameStage : std::uint8_t {
  Physics,  // the physics steps: their starts, hooks, tweens, simulation and contacts
  Input,
  Update,  // pending starts and the per-frame hooks
  Routines,
  Tweens,  // tweens and delayed calls
  Navigation,
  Animation,
  LateUpdate,  // late hooks and late tweens
  Draw,        // the interface's drawing and gathering what the camera sees
  Gui,         // the immediate-mode interface pass
  Audio,
  CleanUp,  // deferred destroys and scene loads
  Render,   // the renderer's frame, after the step
};

// Wall-clock seconds each stage took over the last step of the world (every frame of it, when a
// fast clock splits a step into several), for the developer inspector. Filled in place: taking
// the times allocates nothing.
struct FrameTimings {
  static constexpr std::size_t kStageCount = static_cast<std::size_t>(FrameStage::Render) + 1;

  std::array<double, kStageCount> seconds{};
  int frames = 0;  // frames the last step ran

  double& operator[](FrameStage stage) { return seconds[static_cast<std::size_t>(stage)]; }
  double operator[](FrameStage stage) const { return seconds[static_cast<std::size_t>(stage)]; }
  double Total() const {
    double total = 0.0;
    for (const double s : seconds) total += s;
    return total;
  }
  void Clear() {
    seconds.fill(0.0);
    frames = 0;
  }
  static const char* Name(FrameStage stage) {
    static constexpr std::array<const char*, kStageCount> kNames = {
        "Physics",     "Input", "Update", "Routines", "Tweens",   "Navigation", "Animation",
        "Late update", "Draw",  "GUI",    "Audio",    "Clean-up", "Render"};
    return kNames[static_cast<std::size_t>(stage)];
  }
};

}  // namespace engine
