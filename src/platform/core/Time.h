#pragma once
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
  std::int64_t frameCount = 0;
  int targetFrameRate = -1;
  bool inPhysicsStep = false;
};

// The clock of the running world. Scaled time follows the time scale; unscaled time is real
// (or, headless, the fixed frame step). Inside the physics step deltaTime is the step.
class Time {
 public:
  static constexpr float kPhysicsStep = 0.02f;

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
