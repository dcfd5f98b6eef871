#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/AppIdentity.h"
#include "platform/core/Screen.h"

namespace engine {

class World;
class Window;
class RenderBackend;
class RenderSystem;
class FolderLock;
class InspectorWindow;

struct AppOptions {
  AppIdentity identity;                // the window's title, the data folder's and its files' names
  std::string title = "unnamed game";  // its name and version, which the log begins with
  bool headless = false;               // no window and no audio device; fixed frame steps
  std::string dataDir;                 // overrides the data folder when set
  std::optional<std::uint32_t> seed;
  int frames = -1;           // stop after this many frames; negative runs until quit
  float speed = 1.0f;        // the run's speed (Time::SetSpeed)
  std::string screenshot;    // write this PNG after the screenshot frames, then stop
  std::optional<int> level;  // stored as "LevelIndex" before the scene loads
  bool autoplay = false;
  std::string autoplayReport;  // with autoplay, where the bot writes its report at the end
  std::string adNetwork;       // how the simulated ad network answers: ready, no-fill, slow-load, offline
  bool analyticsOff = false;   // no analytics event is written in this run
  std::string scene = "Game";
  bool loadSceneFiles = true;  // register every scenes/*.scene.json of the asset folder
  bool inspector = false;      // the developer inspector shows from the start
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
  // Asked for (--window): the window keeps this size unless the display is smaller. Otherwise a
  // window takes the size's shape at the most of the display it may fill.
  bool windowSizeGiven = false;
  // The narrowest and widest shapes (width / height) of the game's view; a window shaped beyond
  // them shows bars beside the view (Screen::SetAspectLimits). 0 for no limit.
  float narrowestView = 0.0f;
  float widestView = 0.0f;
};

// The game's loop: it owns the world, the window (unless headless) and the renderer, loads the
// first scene and steps frames until the world quits, the frame count is reached or the
// screenshot is written. Headless runs step a fixed 1 / target frame rate (1/60 s when none is
// set) and draw with the null backend, or, for a screenshot, with OpenGL offscreen. Scenes
// registered on world() before Run are known alongside the scene files.
class App {
 public:
  using Autoplay = std::function<void(World&)>;
  // A screenshot is taken after this many frames with the scene in view (see
  // Scene::viewCovered), or once a cover has stayed kLongestCover seconds of real time.
  static constexpr int kDefaultScreenshotFrames = 30;
  static constexpr double kLongestCover = 10.0;
  static constexpr const char* kLevelKey = "LevelIndex";

  explicit App(AppOptions options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  World& world() { return *world_; }
  // The process's exit code: 0 after a normal end, 1 when the run could not start (another copy
  // of the game using the data folder among the reasons) or its screenshot could not be written. The log file begins
  // the run with what it was asked to play and ends it with how it ended.
  int Run();

  // The bot that plays with --autoplay; it is started once the first scene has loaded.
  static void SetAutoplay(Autoplay starter);

 private:
  bool PrepareStorage();
  void LogRunStart();
  int Play();
  // The run's outcome in the log's last line: "stopped: <reason>".
  void Stop(const std::string& reason);
  bool OpenRenderer();
  bool OpenAudio();
  // Draws the developer inspector in the window; the game goes on without it when it cannot.
  void OpenInspector();
  void DrawFrame();
  bool LoadFirstScene();
  void StartAutoplay();
  void StartOutsideServices();
  // False when the run ends in a failure.
  bool Loop();
  bool CoverOutstayed() const;
  bool TakeScreenshot(int frames);
  float HeadlessFrameDelta() const;
  void CapFrameRate(std::uint64_t frameStartTicks) const;

  AppOptions options_;
  // Declared before the world, so that the folder stays this copy's until the world has gone.
  std::unique_ptr<FolderLock> folderLock_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<RenderBackend> backend_;
  std::unique_ptr<InspectorWindow> inspector_;
  RenderSystem* render_ = nullptr;  // the world's
  std::string outcome_;
};

}  // namespace engine
