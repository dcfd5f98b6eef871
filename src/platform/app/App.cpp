/*
 * Carries a run from its options to an exit code. Run claims the data folder and then hands over
 * to Play, which opens the renderer and the audio, loads the first scene and enters Loop. Each
 * pass of Loop pumps the window's events, steps the world by one delta and draws. The step that
 * ends the run leaves its reason in outcome_, which Run logs last. The destructor takes everything
 * down in a fixed order.
 */
#include "platform/app/App.h"

#include <chrono>
#include <iostream>
#include <thread>

#include <fmt/format.h>

#include "platform/app/EngineTypes.h"
#include "platform/app/Window.h"
#include "platform/app/World.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClips.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/devtools/Inspector.h"
#include "platform/devtools/InspectorWindow.h"
#include "platform/input/Input.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/Analytics.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FolderLock.h"
#include "platform/storage/Prefs.h"

namespace engine {

namespace {
using Clock = std::chrono::steady_clock;
constexpr float kFallbackFrameRate = 60.0f;

// A function-local static is built at its first use, so a bot may be registered during static
// initialization, before main.
App::Autoplay& AutoplayStarter() {
  static App::Autoplay starter;
  return starter;
}

std::uint64_t Now() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count());
}
}  // namespace

App::App(AppOptions options) : options_(std::move(options)), world_(std::make_unique<World>()) {}

// The order matters. The world lets go of the renderer before the backend it draws with is
// destroyed, and the window's event filter, which uses inspector_, is removed before the inspector
// goes. The folder lock is a member, so it is released after this body, when the world is gone.
App::~App() {
  Audio::Shutdown();
  world_->DetachRenderer();
  if (window_) window_->SetEventFilter(nullptr);
  inspector_.reset();
  backend_.reset();  // its GL objects go while the window's context lives
  window_.reset();
  world_.reset();
  Log::SetFile("");
}

void App::SetAutoplay(Autoplay starter) { AutoplayStarter() = std::move(starter); }

int App::Run() {
  if (!PrepareStorage()) return 1;  // and there is no log file to tell
  LogRunStart();
  const int code = Play();
  Log::Info(fmt::format("Run over: {}; exit code {}.", outcome_, code));
  return code;
}

// A failed start returns before Quit; once Loop has run, the world is told to quit even if the
// screenshot failed. The bot starts after the scene has loaded, since it is handed a world to play
// in.
int App::Play() {
  if (!OpenRenderer() || !OpenAudio()) return 1;
  world_->input().LoadBindings();
  Time::SetSpeed(options_.speed);
  StartOutsideServices();
  if (!LoadFirstScene()) return 1;
  StartAutoplay();
  const bool played = Loop();
  world_->Quit();
  return played ? 0 : 1;
}

void App::StartOutsideServices() {
  // A person in front of a window closes the ads; headless, or with the bot at the controls, an
  // ad closes itself at its end.
  AdNetwork::SetViewerPresent(window_ && !options_.headless && !options_.autoplay);
  // A name that matches no mode leaves the network's mode as it was.
  if (const auto mode = AdNetworkModeFromName(options_.adNetwork)) AdNetwork::SetMode(*mode);
  Analytics::SetOffForRun(options_.analyticsOff);
}

void App::LogRunStart() {
  // LoadFirstScene stores the asked level later than this, so the option has to be looked at
  // before the stored value.
  const int level = options_.level ? *options_.level : Prefs::GetInt(kLevelKey, 0);
  Log::Info(fmt::format("{}: seed {}{}, level {}{}, speed {}, data folder {}", options_.title,
                        options_.seed.value_or(Random::kDefaultSeed), options_.seed ? "" : " (default)", level,
                        options_.level ? "" : " (stored)", options_.speed, DataFolder::Path()));
}

void App::Stop(const std::string& reason) { outcome_ = "stopped: " + reason; }

// Nothing is kept anywhere before the folder has shown it can be written in: a game that cannot
// save must not be played.
bool App::PrepareStorage() {
  // Identity and override are set first, because the check, the lock and the log file below all go
  // by the folder they select.
  DataFolder::SetIdentity(options_.identity);
  if (!options_.dataDir.empty()) DataFolder::SetOverride(options_.dataDir);
  if (const std::string problem = DataFolder::WhyUnusable(); !problem.empty()) {
    Log::Error("Cannot keep the game's data: " + problem + ".");
    return false;
  }
  std::string lockProblem;
  // Taken before the log file and the store are opened, so a second copy stops here without
  // touching either.
  folderLock_ = FolderLock::Acquire(DataFolder::Path(), options_.identity.LockFileName(), lockProblem);
  if (!folderLock_) {
    Log::Error(lockProblem);
    return false;
  }
  // The log file first, so that what opening the store finds (a damaged store) is in it.
  Log::SetFile(DataFolder::Path() + "/" + options_.identity.LogFileName());
  Prefs::Reopen();
  // Without a seed the run uses a fixed default, not the clock, so the generator starts the same
  // way each time.
  Random::InitState(options_.seed.value_or(Random::kDefaultSeed));
  return true;
}

bool App::OpenAudio() {
  if (!AudioClips::LoadBuiltIn()) {
    Stop("a built-in sound recipe cannot be read");  // which one and why has been logged
    return false;
  }
  Audio::Init(options_.headless ? AudioOutput::Null : AudioOutput::Device);
  return true;
}

bool App::OpenRenderer() {
  const bool needsPicture = !options_.screenshot.empty();
  Screen::SetAspectLimits(options_.narrowestView, options_.widestView);
  // Headless without a screenshot needs no pixels and gets no window. A headless screenshot takes
  // the other branch, with an offscreen window to give OpenGL a context.
  if (options_.headless && !needsPicture) {
    Screen::SetSurface(options_.width, options_.height);
    backend_ = std::make_unique<NullRenderBackend>();
  } else {
    WindowOptions windowOptions;
    windowOptions.title = options_.identity.name;
    windowOptions.width = options_.width;
    windowOptions.height = options_.height;
    windowOptions.fitToDisplay = !options_.windowSizeGiven;
    windowOptions.offscreen = options_.headless;
    std::string error;
    window_ = Window::Open(windowOptions, error);
    // A null `gl` stands for either failure, the window's or the backend's; both put their reason
    // in `error`.
    std::unique_ptr<GlRenderBackend> gl = window_ ? GlRenderBackend::Create(error) : nullptr;
    if (!gl) {
      Log::Error(error);
      Stop(error);
      return false;
    }
    // Logged before the move below, which leaves `gl` null.
    Log::Info(fmt::format("Drawing with {} ({}) into {} x {} pixels, the game's view {} x {}.", gl->rendererName(),
                          window_->videoDriver(), window_->drawableWidth(), window_->drawableHeight(), Screen::width(),
                          Screen::height()));
    backend_ = std::move(gl);
  }
  render_ = &world_->AttachRenderer(*backend_);
  OpenInspector();
  // DrawFrame skips rendering while the screen is not watched, so a plain headless run spends no
  // time on it.
  world_->SetScreenWatched(!options_.headless || !options_.screenshot.empty());
  return true;
}

void App::OpenInspector() {
  world_->inspector().SetShown(options_.inspector);
  if (!window_) return;
  std::string error;
  inspector_ = InspectorWindow::Create(window_->sdlWindow(), window_->glContext(), error);
  if (!inspector_) {
    Log::Warning(error);
    return;
  }
  // The filter captures `this` and uses inspector_ unchecked, so it is installed after the
  // inspector exists and must be removed before it is reset.
  window_->SetEventFilter([this](const void* event) { return inspector_->HandleEvent(event, world_->inspector()); });
}

// The game's frame, then the inspector over it; both times go to the inspector's stage times.
void App::DrawFrame() {
  if (world_->screenWatched()) {
    const std::uint64_t start = Now();
    render_->Render();
    if (inspector_) inspector_->Draw(world_->inspector(), world_->scene());
    world_->AddStageTime(FrameStage::Render, static_cast<double>(Now() - start) * 1e-9);
  }
  world_->inspector().AddTimings(world_->frameTimings());
}

bool App::LoadFirstScene() {
  if (options_.level) {
    Prefs::SetInt(kLevelKey, *options_.level);
    Prefs::Save();
  }
  // Comes before the HasScene check, so that the start scene may be one from the files.
  if (options_.loadSceneFiles) reflect::LoadAllSceneFiles(*world_);
  if (!world_->HasScene(options_.scene)) {
    Log::Error("There is no scene named " + options_.scene + ".");
    Stop("there is no scene named " + options_.scene);
    return false;
  }
  if (world_->LoadSceneNow(options_.scene)) return true;
  Stop("the scene " + options_.scene + " cannot be loaded");  // where it is wrong has been logged
  return false;
}

void App::StartAutoplay() {
  if (!options_.autoplay) return;
  if (AutoplayStarter()) {
    AutoplayStarter()(*world_);
  } else {
    std::cout << "Autoplay: no bot is registered yet; the bot comes later. Running without it." << std::endl;
  }
}

// A target of 30 gives steps of 1/30 s; zero or a negative target gives 1/60 s.
float App::HeadlessFrameDelta() const {
  const int rate = Time::targetFrameRate();
  return 1.0f / (rate > 0 ? static_cast<float>(rate) : kFallbackFrameRate);
}

void App::CapFrameRate(std::uint64_t frameStartTicks) const {
  const int rate = Time::targetFrameRate();
  if (rate <= 0) return;
  // At 60 frames a second a frame may take 16,666,666 ns: after 10 ms of work the thread sleeps
  // about 6.7 ms. A late frame does not sleep, and the next one is timed from its own start, so
  // lost time is not made up.
  const auto frameEnd = frameStartTicks + static_cast<std::uint64_t>(1e9 / rate);
  const std::uint64_t now = Now();
  if (now < frameEnd) std::this_thread::sleep_for(std::chrono::nanoseconds(frameEnd - now));
}

bool App::Loop() {
  const bool shoot = !options_.screenshot.empty();
  // With a screenshot, `frames` counts frames in view, and 0 or less means the default of 30.
  // Without one, 0 ends the run before its first step and a negative count sets no limit.
  const int shotFrames = options_.frames > 0 ? options_.frames : kDefaultScreenshotFrames;
  const bool realTime = window_ && !options_.headless;
  std::uint64_t previous = Now();
  int frame = 0;
  int framesInView = 0;
  for (; !world_->quitRequested(); ++frame) {
    if (!shoot && options_.frames >= 0 && frame >= options_.frames) {
      outcome_ = fmt::format("finished after {} frames", frame);
      return true;
    }
    const std::uint64_t start = Now();
    if (window_) window_->PumpEvents(*world_);
    // In real time the delta runs from the last frame's start to this one's, so it includes the
    // last frame's sleep; the first delta is close to zero.
    world_->Step(realTime ? static_cast<float>(static_cast<double>(start - previous) * 1e-9) : HeadlessFrameDelta());
    previous = start;
    DrawFrame();
    // A cover pauses this count without resetting it.
    if (!world_->scene().viewCovered()) ++framesInView;
    // CoverOutstayed is asked while the count is still short, and a true answer ends the loop, so
    // its warning is logged once at most. `frame` counts from 0, hence the + 1.
    if (shoot && (framesInView >= shotFrames || CoverOutstayed())) return TakeScreenshot(frame + 1);
    if (window_) window_->Swap();
    if (realTime) CapFrameRate(start);
  }
  outcome_ = fmt::format("quit by the player after {} frames", frame);
  return true;
}

bool App::CoverOutstayed() const {
  if (!world_->scene().viewCovered() || Time::unscaledTimeAsDouble() < kLongestCover) return false;
  Log::Warning(fmt::format("The view is still covered after {} s; the screenshot shows the cover.", kLongestCover));
  return true;
}

bool App::TakeScreenshot(int frames) {
  // A failure here passes through Loop as false and makes the exit code 1.
  if (!render_->Screenshot(options_.screenshot)) {
    Stop("the screenshot " + options_.screenshot + " cannot be written");
    return false;
  }
  Log::Info("Wrote the screenshot " + options_.screenshot + ".");
  outcome_ = fmt::format("wrote the screenshot {} after {} frames", options_.screenshot, frames);
  return true;
}

}  // namespace engine
