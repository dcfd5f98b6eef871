#pragma once
#include <cassert>
#include <cstdint>

namespace engine {

// The clock's raw values; the world driver owns and advances them.
struct TimeState {
  double time = 0.0;
  float deltaTime = 0.0f;
  double unscaledTime = 0.0;
  float unscaledDeltaTime = 0.0f;
  double fixedTime = 0.0;
  double physicsAccumulator = 0.0;
  float timeScale = 1.0f;
  float speed = 1.0f;
  std::int64_t frameCount = 0;
  int targetFrameRate = -1;
  bool inPhysicsStep = false;
};

// The clock of the running world. Scaled time runs at the time scale times the run's speed;
// unscaled time is real (or, headless, the fixed frame step). Inside the physics step deltaTime
// is the step.
class Time {
 public:
  static constexpr float kPhysicsStep = 0.02f;
  static constexpr float kMaximumSpeed = 100.0f;

  static float time() { return static_cast<float>(state_.time); }
  static double timeAsDouble() { return state_.time; }
  static float deltaTime() { return state_.deltaTime; }
  static float unscaledTime() { return static_cast<float>(state_.unscaledTime); }
  static double unscaledTimeAsDouble() { return state_.unscaledTime; }
  static float unscaledDeltaTime() { return state_.unscaledDeltaTime; }
  static float fixedDeltaTime() { return kPhysicsStep; }
  static float fixedTime() { return static_cast<float>(state_.fixedTime); }
  static float timeScale() { return state_.timeScale; }
  static void SetTimeScale(float scale) { state_.timeScale = scale < 0.0f ? 0.0f : scale; }
  // How many times as fast as normal the whole run plays (the --speed option), above 0 and at
  // most kMaximumSpeed. It multiplies the game's own time scale rather than replacing it, so it
  // holds across scene loads and when the game pauses or sets its scale back to 1.
  static float speed() { return state_.speed; }
  static void SetSpeed(float speed) {
    assert(speed > 0.0f && speed <= kMaximumSpeed && "the run's speed is above 0 and at most kMaximumSpeed");
    state_.speed = speed;
  }
  // Scaled seconds per real second.
  static float clockRate() { return state_.timeScale * state_.speed; }
  static std::int64_t frameCount() { return state_.frameCount; }
  static int targetFrameRate() { return state_.targetFrameRate; }
  static void SetTargetFrameRate(int rate) { state_.targetFrameRate = rate; }
  static bool inPhysicsStep() { return state_.inPhysicsStep; }

  static TimeState& Mutable() { return state_; }
  static void Reset() { state_ = TimeState{}; }

 private:
  static inline TimeState state_{};
};

}  // namespace engine
