#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Scene.h"

namespace engine {

// Where engine modules join the frame (see the frame order on Scene).
enum class FramePhase { PhysicsSimulation, Input, Navigation, Animation, Draw };

// The driver of the running game: the clock, the loaded scene, scene loading by name, and the
// frame loop. One world exists at a time; the window loop and the headless runs step it.
class World {
 public:
  using SceneBuilder = std::function<void(Scene&)>;
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static World* TryCurrent();

  Scene& scene() { return *scene_; }

  void RegisterScene(const std::string& name, SceneBuilder builder);
  bool HasScene(const std::string& name) const { return builders_.count(name) > 0; }
  // Replaces the scene at once (start-up and tests); false for an unknown name.
  bool LoadSceneNow(const std::string& name);
  // Replaces the scene at the end of the current frame.
  void LoadScene(const std::string& name);
  const std::string& activeSceneName() const { return scene_->name(); }

  // One frame, `frameDelta` real seconds after the previous one.
  void Step(float frameDelta);
  void StepFrames(int frames, float frameDelta);
  // Steps frames of `frameDelta` until `seconds` of real time have passed.
  void StepSeconds(float seconds, float frameDelta);

  void NotifyFocus(bool hasFocus);
  // Sends the quit notification; the loop that drives the world then stops.
  void Quit();
  bool quitRequested() const { return quitRequested_; }

  std::uint64_t AddPhaseHandler(FramePhase phase, std::function<void()> handler);
  void RemovePhaseHandler(std::uint64_t token);

 private:
  struct PhaseHandler {
    std::uint64_t token;
    FramePhase phase;
    std::function<void()> run;
  };

  void PhysicsStep();
  void RunPhase(FramePhase phase);
  void ApplySceneLoad();

  std::unique_ptr<Scene> scene_;
  std::map<std::string, SceneBuilder> builders_;
  std::string pendingLoad_;
  std::vector<PhaseHandler> handlers_;
  std::uint64_t lastToken_ = 0;
  bool quitRequested_ = false;
};

}  // namespace engine
