#pragma once
#include <cassert>
#include <cstdint>

#include "platform/core/Context.h"

namespace engine {

// The clock of the running world. Scaled time runs at the time scale times the run's speed;
// unscaled time is real (or, headless, the fixed frame step). Inside the physics step deltaTime
// is the step.
class Time {
 public:
  static constexpr float kPhysicsStep = 0.02f;
  static constexpr float kMaximumSpeed = 100.0f;

  static float time() { return static_cast<float>(Clock().time); }
  static double timeAsDouble() { return Clock().time; }
  static float deltaTime() { return Clock().deltaTime; }
  static float unscaledTime() { return static_cast<float>(Clock().unscaledTime); }
  static double unscaledTimeAsDouble() { return Clock().unscaledTime; }
  static float unscaledDeltaTime() { return Clock().unscaledDeltaTime; }
  static float fixedDeltaTime() { return kPhysicsStep; }
  static float fixedTime() { return static_cast<float>(Clock().fixedTime); }
  static float timeScale() { return Clock().timeScale; }
  static void SetTimeScale(float scale) { Clock().timeScale = scale < 0.0f ? 0.0f : scale; }
  // How many times as fast as normal the whole run plays (the --speed option), above 0 and at
  // most kMaximumSpeed. It multiplies the game's own time scale rather than replacing it, so it
  // holds across scene loads and when the game pauses or sets its scale back to 1.
  static float speed() { return Clock().speed; }
  static void SetSpeed(float speed) {
    assert(speed > 0.0f && speed <= kMaximumSpeed && "the run's speed is above 0 and at most kMaximumSpeed");
    Clock().speed = speed;
  }
  // Scaled seconds per real second.
  static float clockRate() { return Clock().timeScale * Clock().speed; }
  static std::int64_t frameCount() { return Clock().frameCount; }
  static int targetFrameRate() { return Clock().targetFrameRate; }
  static void SetTargetFrameRate(int rate) { Clock().targetFrameRate = rate; }
  static bool inPhysicsStep() { return Clock().inPhysicsStep; }

  // The running world's clock; with no world running, an idle clock that nothing advances.
  static TimeState& Clock() {
    Context* context = Context::Current();
    return context ? context->clock : idle_;
  }

 private:
  static inline TimeState idle_{};
};

}  // namespace engine
