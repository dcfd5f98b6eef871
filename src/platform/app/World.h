#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Context.h"
#include "platform/core/FrameTimings.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneBuilder.h"

namespace engine {

class AnimatorSystem;
class Input;
class Inspector;
class NavigationWorld;
class PhysicsWorld;
class RenderBackend;
class RenderSystem;
class UiSystem;
struct RenderRegistry;
struct RoutineSchedule;
namespace tween_detail {
class TweenStore;
}

// Where engine modules join the frame (see the frame order on Scene).
enum class FramePhase { PhysicsSimulation, Input, Navigation, Animation, Draw };

// The driver of the running game: the clock, the loaded scene, scene loading by name, and the
// frame loop. It owns the engine's run-time state (its Context: clock, screen, physics,
// navigation, input, interface, tweens, routines, animators, what is drawn) and makes it current
// from its construction on, and again whenever it is stepped, loads a scene or is torn down, so
// that several worlds may live in one process. The window loop and the headless runs step it.
class World {
 public:
  using SceneBuilder = engine::SceneBuilder;
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;
  // A frame carries no more game time than the larger of its real time and this. A step on a
  // faster clock is split into several frames, so that whatever moves once a frame (tweens,
  // agents and the bodies they carry) moves in steps small enough for triggers to notice.
  static constexpr float kLargestFastFrame = 1.0f / 30.0f;
  // Enough frames for the clock at the top speed with the time scale at 1, at any frame rate.
  // A faster clock loses game time, with a warning once per world.
  static constexpr int kMaximumFramesPerStep = static_cast<int>(Time::kMaximumSpeed);

  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Context& context() { return context_; }
  Scene& scene() { return *scene_; }
  PhysicsWorld& physics() { return *physics_; }
  NavigationWorld& navigation() { return *navigation_; }
  Input& input() { return *input_; }
  UiSystem& ui() { return *ui_; }
  // The developer inspector's state: whether it shows, what it shows of this world's scene.
  Inspector& inspector() { return *inspector_; }
  // How long each stage of the last step took (real time); the program adds its render time.
  const FrameTimings& frameTimings() const { return timings_; }
  void AddStageTime(FrameStage stage, double seconds) { timings_[stage] += seconds; }
  // Draws the world through `backend` from now on, gathering the scene at every drawing phase;
  // the backend must outlive the world or DetachRenderer.
  RenderSystem& AttachRenderer(RenderBackend& backend);
  void DetachRenderer();
  RenderSystem* renderer() { return render_.get(); }
  // A headless run that takes no picture has nobody watching: the draw phase then gathers
  // nothing for the renderer and fills no screen list (see UiSystem::SetScreenWatched).
  void SetScreenWatched(bool watched);
  // A paused world stands still: its frames read the input, run the interface's clicks and the
  // input phase's handlers, and draw, and nothing else moves -- no updates, physics, routines,
  // tweens (those that ignore the time scale too), navigation or animation, and game time stays
  // where it was. Real (unscaled) time goes on.
  void SetPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }
  bool screenWatched() const;

  void RegisterScene(const std::string& name, SceneBuilder builder);
  bool HasScene(const std::string& name) const { return builders_.count(name) > 0; }
  // Replaces the scene at once (start-up and tests); false for an unknown name, and for a
  // builder that throws SceneBuildError (the scene is then empty but for the kept objects).
  bool LoadSceneNow(const std::string& name);
  // Replaces the scene at the end of the current frame.
  void LoadScene(const std::string& name);
  const std::string& activeSceneName() const { return scene_->name(); }

  // `frameDelta` real seconds after the previous step: one frame, or several when the clock
  // runs fast (see kLargestFastFrame).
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

  void RunFrame(float unscaledDelta, float scaledDelta);
  // A frame of a paused world: see SetPaused.
  void RunPausedFrame();
  void PhysicsStep();
  void RunPhase(FramePhase phase);
  void ApplySceneLoad();
  // Drops what a failed builder left half built, keeping the objects kept on load.
  void DiscardHalfBuiltScene();

  void UseScene(std::unique_ptr<Scene> scene);
  // Adds the time since `mark` to `stage` and moves `mark` to now.
  void Lap(FrameStage stage, std::uint64_t& mark);

  // Declared first, so that it goes last: everything below leaves it on the way out. The systems
  // are freed after the scene, whose components leave them.
  Context context_;
  std::unique_ptr<tween_detail::TweenStore> tweens_;
  std::unique_ptr<RoutineSchedule> routines_;
  std::unique_ptr<AnimatorSystem> animators_;
  std::unique_ptr<RenderRegistry> drawn_;
  std::unique_ptr<NavigationWorld> navigation_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<UiSystem> ui_;
  std::unique_ptr<RenderSystem> render_;
  std::unique_ptr<Inspector> inspector_;
  FrameTimings timings_;
  bool paused_ = false;
  std::unique_ptr<Scene> scene_;
  std::map<std::string, SceneBuilder> builders_;
  std::string pendingLoad_;
  std::vector<PhaseHandler> handlers_;
  std::uint64_t lastToken_ = 0;
  bool quitRequested_ = false;
  bool warnedOfLostTime_ = false;
};

}  // namespace engine
