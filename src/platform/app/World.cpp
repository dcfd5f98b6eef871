/*
 * Owns the scene and the systems around it and runs them frame by frame in a fixed order. Step
 * turns a span of real time into one or more frames; RunFrame advances the clock, catches up on
 * physics and then runs the other stages, from input to clean-up. Systems join a frame through
 * phase handlers and are found through the Context that the constructor fills. A scene asked for
 * with LoadScene waits in pendingLoad_ until the frame's end, and a quit request stops further
 * frames, not the one running.
 */
#include "platform/app/World.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "platform/anim/AnimatorSystem.h"
#include "platform/audio/Audio.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/devtools/Inspector.h"
#include "platform/input/Input.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderSystem.h"
#include "platform/routine/Routine.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/tween/TweenStore.h"
#include "platform/tween/TweenUpdate.h"
#include "platform/ui/UiSystem.h"

namespace engine {

namespace {
std::uint64_t SteadyNow() {
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}
constexpr double kSteadyTickSeconds =
    static_cast<double>(std::chrono::steady_clock::period::num) / std::chrono::steady_clock::period::den;
}  // namespace

// The context is entered before anything is built, and each system is provided as soon as it
// exists, so one made later can look up the earlier ones.
World::World() {
  context_.Enter();
  context_.Provide<World>(this);
  tweens_ = std::make_unique<tween_detail::TweenStore>();
  context_.Provide<tween_detail::TweenStore>(tweens_.get());
  routines_ = std::make_unique<RoutineSchedule>();
  context_.Provide<RoutineSchedule>(routines_.get());
  animators_ = std::make_unique<AnimatorSystem>();
  context_.Provide<AnimatorSystem>(animators_.get());
  drawn_ = std::make_unique<RenderRegistry>();
  context_.Provide<RenderRegistry>(drawn_.get());
  navigation_ = std::make_unique<NavigationWorld>();
  context_.Provide<NavigationWorld>(navigation_.get());
  physics_ = std::make_unique<PhysicsWorld>();
  context_.Provide<PhysicsWorld>(physics_.get());
  input_ = std::make_unique<Input>();
  context_.Provide<Input>(input_.get());
  ui_ = std::make_unique<UiSystem>();
  context_.Provide<UiSystem>(ui_.get());
  input_->SetInterceptor(ui_.get());
  inspector_ = std::make_unique<Inspector>();
  context_.Provide<Inspector>(inspector_.get());
  UseScene(std::make_unique<Scene>("Scene"));
  AddPhaseHandler(FramePhase::PhysicsSimulation, [this] { physics_->Step(Time::kPhysicsStep); });
  AddPhaseHandler(FramePhase::Input, [this] { input_->Update(); });
  AddPhaseHandler(FramePhase::Navigation, [this] { navigation_->Update(Time::deltaTime()); });
  AddPhaseHandler(FramePhase::Animation, [this] { animators_->Update(Time::deltaTime()); });
  // The UI is drawn with or without a renderer; gathering follows it, and only for an attached
  // renderer and a watched screen.
  AddPhaseHandler(FramePhase::Draw, [this] {
    ui_->Draw();
    if (render_ && ui_->screenWatched()) render_->Gather();
  });
}

void World::SetScreenWatched(bool watched) { ui_->SetScreenWatched(watched); }

bool World::screenWatched() const { return ui_->screenWatched(); }

World::~World() {
  {
    const Context::Scope running(context_);
    // Objects are destroyed while the systems they may still call are alive; those systems follow,
    // and the context is left last.
    scene_->DestroyAll(true);
    scene_.reset();
    render_.reset();
    ui_.reset();
    input_.reset();
    physics_.reset();
    navigation_.reset();
  }
  context_.Leave();
}

void World::UseScene(std::unique_ptr<Scene> scene) {
  scene_ = std::move(scene);
  context_.Provide<Scene>(scene_.get());
}

RenderSystem& World::AttachRenderer(RenderBackend& backend) {
  render_ = std::make_unique<RenderSystem>(backend);
  context_.Provide<RenderSystem>(render_.get());
  return *render_;
}

void World::DetachRenderer() {
  context_.Provide<RenderSystem>(nullptr);
  render_.reset();
}

void World::RegisterScene(const std::string& name, SceneBuilder builder) { builders_[name] = std::move(builder); }

// An unknown name leaves the current scene untouched. When a build fails the old scene is already
// gone, and an empty one with the kept objects takes its place.
bool World::LoadSceneNow(const std::string& name) {
  const Context::Scope running(context_);
  const auto found = builders_.find(name);
  if (found == builders_.end()) {
    Log::Error("There is no scene named " + name + ".");
    return false;
  }
  auto next = std::make_unique<Scene>(name);
  // Kept objects have to move across before DestroyAll, or they would go with the old scene.
  scene_->HandOverKept(*next);
  scene_->DestroyAll(true);
  UseScene(std::move(next));
  scene_->BeginBuild();
  try {
    found->second(*scene_);
  } catch (const SceneBuildError& failure) {
    Log::Error(failure.what());
    DiscardHalfBuiltScene();
    return false;
  }
  scene_->EndBuild();
  return true;
}

void World::DiscardHalfBuiltScene() {
  auto empty = std::make_unique<Scene>(scene_->name());
  scene_->HandOverKept(*empty);
  scene_->DestroyAll(true);
  UseScene(std::move(empty));
}

void World::LoadScene(const std::string& name) { pendingLoad_ = name; }

void World::ApplySceneLoad() {
  if (pendingLoad_.empty()) return;
  // The request is taken out before the load starts, so a LoadScene made while the scene is
  // building stays pending for the next frame's end.
  const std::string name = std::move(pendingLoad_);
  pendingLoad_.clear();
  LoadSceneNow(name);
}

void World::PhysicsStep() {
  TimeState& t = context_.clock;
  // deltaTime stands for the physics step while hooks, tweens and simulation run; the frame's own
  // value is put back for the stages that follow.
  const float frameDelta = t.deltaTime;
  t.inPhysicsStep = true;
  t.deltaTime = Time::kPhysicsStep;
  t.fixedTime += Time::kPhysicsStep;
  scene_->RunPendingStarts();
  scene_->RunPhysicsHooks();
  Tweens::Update(UpdateKind::Physics, Time::kPhysicsStep, Time::kPhysicsStep);
  RunPhase(FramePhase::PhysicsSimulation);
  t.deltaTime = frameDelta;
  t.inPhysicsStep = false;
}

// Moves `mark` up to now, so the next stage starts where this one ended. Frames of one Step add
// up, because the timings are cleared per Step.
void World::Lap(FrameStage stage, std::uint64_t& mark) {
  const std::uint64_t now = SteadyNow();
  timings_[stage] += static_cast<double>(now - mark) * kSteadyTickSeconds;
  mark = now;
}

void World::Step(float frameDelta) {
  const Context::Scope running(context_);
  timings_.Clear();
  const float realDelta = std::min(frameDelta, kMaximumDeltaTime);
  const float scaledDelta = realDelta * Time::clockRate();
  const float largestFrame = std::max(realDelta, kLargestFastFrame);
  // The tolerance keeps a step that needs exactly n frames from rounding up to n + 1.
  int frames = std::max(1, static_cast<int>(std::ceil(scaledDelta / largestFrame - 1e-4f)));
  if (frames > kMaximumFramesPerStep) {
    if (!warnedOfLostTime_)
      Log::Warning(
          fmt::format("The clock runs {} times as fast as real time, faster than {} frames a step can follow: "
                      "game time falls behind.",
                      Time::clockRate(), kMaximumFramesPerStep));
    warnedOfLostTime_ = true;
    frames = kMaximumFramesPerStep;
  }
  // The upper bound matters once the frame count was capped: game time that doesn't fit is
  // dropped.
  const float frameScaledDelta = std::min(scaledDelta / static_cast<float>(frames), largestFrame);
  for (int i = 0; i < frames && !quitRequested_; ++i)
    RunFrame(frameDelta / static_cast<float>(frames), frameScaledDelta);
}

void World::RunFrame(float unscaledDelta, float scaledDelta) {
  // The ad network's clock runs on real time, so an ad plays on while it pauses the game.
  AdNetwork::Tick(unscaledDelta);
  TimeState& t = context_.clock;
  t.unscaledDeltaTime = unscaledDelta;
  t.unscaledTime += unscaledDelta;
  if (paused_) {
    RunPausedFrame();
    return;
  }
  t.deltaTime = scaledDelta;
  t.time += t.deltaTime;
  ++t.frameCount;

  ++timings_.frames;
  std::uint64_t mark = SteadyNow();

  t.physicsAccumulator += t.deltaTime;
  // With a step of 0.02, a delta of 0.05 runs two steps and carries 0.01 into the next frame. The
  // tolerance lets a sum that rounding left just short count as a full step.
  while (t.physicsAccumulator >= Time::kPhysicsStep - 1e-7) {
    t.physicsAccumulator -= Time::kPhysicsStep;
    PhysicsStep();
  }
  Lap(FrameStage::Physics, mark);

  RunPhase(FramePhase::Input);
  Lap(FrameStage::Input, mark);
  scene_->RunPendingStarts();
  scene_->RunUpdate();
  Lap(FrameStage::Update, mark);
  RoutineScheduler::Resume();
  Lap(FrameStage::Routines, mark);
  Tweens::Update(UpdateKind::Normal, t.deltaTime, t.unscaledDeltaTime);
  Lap(FrameStage::Tweens, mark);
  RunPhase(FramePhase::Navigation);
  Lap(FrameStage::Navigation, mark);
  RunPhase(FramePhase::Animation);
  Lap(FrameStage::Animation, mark);
  scene_->RunLateUpdate();
  Tweens::Update(UpdateKind::Late, t.deltaTime, t.unscaledDeltaTime);
  Lap(FrameStage::LateUpdate, mark);
  RunPhase(FramePhase::Draw);
  Lap(FrameStage::Draw, mark);
  scene_->RunGui();
  Lap(FrameStage::Gui, mark);
  Audio::Update();
  Lap(FrameStage::Audio, mark);
  scene_->SweepDestroyed();
  // Comes after the last stage that uses the scene, so a load asked for with LoadScene doesn't
  // swap it in mid-frame.
  ApplySceneLoad();
  Lap(FrameStage::CleanUp, mark);
}

// Game time, physics and updates stand still, but input, drawing, GUI and sound go on. Pending
// scene loads apply too, so one can be asked for during a pause.
void World::RunPausedFrame() {
  TimeState& t = context_.clock;
  t.deltaTime = 0.0f;
  ++t.frameCount;
  ++timings_.frames;
  std::uint64_t mark = SteadyNow();
  RunPhase(FramePhase::Input);
  Lap(FrameStage::Input, mark);
  RunPhase(FramePhase::Draw);
  Lap(FrameStage::Draw, mark);
  scene_->RunGui();
  Lap(FrameStage::Gui, mark);
  Audio::Update();
  Lap(FrameStage::Audio, mark);
  scene_->SweepDestroyed();
  ApplySceneLoad();
  Lap(FrameStage::CleanUp, mark);
}

void World::StepFrames(int frames, float frameDelta) {
  for (int i = 0; i < frames && !quitRequested_; ++i) Step(frameDelta);
}

// Counts unscaled time, so neither a pause nor the clock rate changes how long it runs.
// `frameDelta` has to be above 0, or the clock never reaches `end`; the small margin saves an
// extra step when the sum lands just short.
void World::StepSeconds(float seconds, float frameDelta) {
  const double end = context_.clock.unscaledTime + seconds - 1e-6;
  while (context_.clock.unscaledTime < end && !quitRequested_) Step(frameDelta);
}

void World::NotifyFocus(bool hasFocus) {
  const Context::Scope running(context_);
  scene_->NotifyFocus(hasFocus);
}

void World::Quit() {
  if (quitRequested_) return;
  // Set before the notification, so a Quit called from within it returns at once.
  quitRequested_ = true;
  const Context::Scope running(context_);
  scene_->NotifyQuit();
}

std::uint64_t World::AddPhaseHandler(FramePhase phase, std::function<void()> handler) {
  handlers_.push_back({++lastToken_, phase, std::move(handler)});
  return lastToken_;
}

void World::RemovePhaseHandler(std::uint64_t token) {
  std::erase_if(handlers_, [&](const PhaseHandler& h) { return h.token == token; });
}

// Handlers of one phase run in the order they were added, the constructor's own first.
void World::RunPhase(FramePhase phase) {
  for (std::size_t i = 0; i < handlers_.size(); ++i)
    if (handlers_[i].phase == phase) handlers_[i].run();
}

}  // namespace engine
