/*
 * Runs whole App instances on small scenes built in code and checks exit codes, frame counts, log
 * files, screenshots and the data folder's lock. A test fills AppOptions, constructs the App,
 * registers the scene and then calls Run, which looks the scene up by name. Components report
 * through static counters, because they belong to the world and the test reads the results from
 * outside it. Where a log file or lock is examined after the run, the App is destroyed first by an
 * inner scope.
 */
#include "platform/app/App.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../render/GraphicsLeakGuard.h"
#include "platform/app/Window.h"
#include "platform/app/World.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/FolderLock.h"
#include "platform/storage/Prefs.h"
#include "support/TempFolder.h"

using namespace engine;

namespace {
// Counts the frames it sees and what the run told it.
class FrameCounter : public Component {
 public:
  static inline int frames = 0;
  static inline int quits = 0;
  static inline float speed = 0.0f;
  static inline int level = -1;
  // Taken at start rather than after the run, so the values prove that speed and level were in
  // place before the scene's first frame. A level of -1 means none was stored.
  void OnStart() override {
    speed = Time::speed();
    level = Prefs::GetInt(App::kLevelKey, -1);
  }
  void OnUpdate() override { ++frames; }
  void OnApplicationQuit() override { ++quits; }
};

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counters are static and would otherwise carry over from the test before.
    FrameCounter::frames = FrameCounter::quits = 0;
    FrameCounter::level = -1;
  }
  // A game named for the tests: the engine names its files after it.
  static AppIdentity TinyGame() { return {"Tiny Game", "tiny-game", ""}; }

  // With scene files off, the name Tiny can only come from a scene registered in code. All files
  // go to the test's own temporary folder.
  AppOptions Headless() {
    AppOptions options;
    options.identity = TinyGame();
    options.headless = true;
    options.loadSceneFiles = false;
    options.scene = "Tiny";
    options.dataDir = data_.Path();
    return options;
  }
  // Must be called before Run. The camera and the crate give the renderer something to draw, so
  // that zero draw calls in a headless run means drawing was skipped and not that the scene was
  // empty.
  static void RegisterTiny(App& app) {
    app.world().RegisterScene("Tiny", [](Scene& scene) {
      SceneObject& camera = scene.CreateObject("Main Camera");
      camera.SetTag(Camera::kMainCameraTag);
      camera.AddComponent<Camera>();
      scene.CreateObject("Crate").AddComponent<MeshRenderer>();
      scene.CreateObject("Counter").AddComponent<FrameCounter>();
    });
  }
  test_support::TempFolder data_;
};
}  // namespace

TEST_F(AppTest, HeadlessRunsTheFramesAskedForAndExits) {
  AppOptions options = Headless();
  options.frames = 12;
  options.speed = 2.0f;
  options.level = 3;
  App app(options);
  RegisterTiny(app);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(FrameCounter::frames, 12);
  EXPECT_EQ(FrameCounter::quits, 1) << "the game hears of the end and can save";
  EXPECT_FLOAT_EQ(FrameCounter::speed, 2.0f);
  EXPECT_EQ(FrameCounter::level, 3) << "stored before the scene loaded";
  // Nobody watches a headless run that takes no picture: the frames are stepped, never drawn.
  EXPECT_FALSE(app.world().screenWatched());
  EXPECT_EQ(TryCurrent<RenderSystem>()->stats().drawCalls, 0);
  EXPECT_TRUE(std::filesystem::exists(data_.File(TinyGame().LogFileName())));
}

TEST_F(AppTest, RunsStopWhenTheWorldQuits) {
  AppOptions options = Headless();
  App app(options);
  app.world().RegisterScene("Tiny", [](Scene& scene) { scene.CreateObject("Counter").AddComponent<FrameCounter>(); });
  app.world().AddPhaseHandler(FramePhase::Input, [&app] {
    // Input comes before the update within a frame: with 5 frames counted, the quit is asked for
    // in the sixth, whose update still brings the count to 6.
    if (FrameCounter::frames == 5) app.world().Quit();
  });
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(FrameCounter::frames, 6) << "the frame that quits runs to its end";
}

TEST_F(AppTest, AnUnknownSceneFailsTheRun) {
  AppOptions options = Headless();
  options.scene = "Nowhere";
  options.frames = 1;
  App app(options);
  // The scene is missing, so the run fails with code 1 before any component could count a frame.
  EXPECT_EQ(app.Run(), 1);
  EXPECT_EQ(FrameCounter::frames, 0);
}

// The texts of the log file's lines, without their time and level.
std::vector<std::string> LogTexts(const std::string& path) {
  std::vector<std::string> texts;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) {
    // Cuts after the second "] ", so "[a] [b] text" becomes "text". A line without any "] " is
    // kept whole: npos + 2 wraps round to 1, and the search from there finds nothing either.
    const std::size_t levelEnd = line.find("] ", line.find("] ") + 2);
    texts.push_back(levelEnd == std::string::npos ? line : line.substr(levelEnd + 2));
  }
  return texts;
}

TEST_F(AppTest, TheLogBeginsWithWhatTheRunWasAskedAndEndsWithHowItEnded) {
  const struct {
    const char* label;
    std::function<void(AppOptions&)> ask;
    bool quitAtFrameFive;
    int code;
    std::string first;  // after "data folder <folder>"
    std::string last;
  } cases[] = {
      {"frames reached",
       [](AppOptions& o) {
         o.frames = 12;
         o.seed = 7;
         o.level = 3;
         o.speed = 2.5f;
       },
       false, 0, "Test Game 1.2: seed 7, level 3, speed 2.5, data folder ",
       "Run over: finished after 12 frames; exit code 0."},
      {"quit", [](AppOptions&) {}, true, 0,
       "Test Game 1.2: seed 24301 (default), level 0 (stored), speed 1, data folder ",
       "Run over: quit by the player after 6 frames; exit code 0."},
      {"no such scene", [](AppOptions& o) { o.scene = "Nowhere"; }, false, 1,
       "Test Game 1.2: seed 24301 (default), level 0 (stored), speed 1, data folder ",
       "Run over: stopped: there is no scene named Nowhere; exit code 1."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The quit handler waits for a count of exactly 5, so every row has to start from zero.
    FrameCounter::frames = 0;
    AppOptions options = Headless();
    options.title = "Test Game 1.2";
    // A folder per row keeps the logs apart, and also the stored level: the first row stores 3,
    // while the later ones expect to find 0.
    options.dataDir = data_.File(c.label);
    c.ask(options);
    {
      App app(options);
      RegisterTiny(app);
      if (c.quitAtFrameFive)
        app.world().AddPhaseHandler(FramePhase::Input, [&app] {
          if (FrameCounter::frames == 5) app.world().Quit();
        });
      EXPECT_EQ(app.Run(), c.code);
    }
    // Read only after the App is gone, so that its last line is in the file.
    const std::vector<std::string> texts = LogTexts(options.dataDir + "/" + options.identity.LogFileName());
    ASSERT_FALSE(texts.empty());
    // The expected text stops before the folder, which is known only at run time.
    EXPECT_EQ(texts.front(), c.first + options.dataDir);
    EXPECT_EQ(texts.back(), c.last);
  }
}

// Covers the view until its n-th frame, as a level transition does.
class CoverUntil : public Component {
 public:
  // Zero never matches, because the count is raised to 1 before the first comparison.
  static inline int lastCoveredFrame = 0;  // 0: never lifts
  void OnStart() override { sceneObject().scene().SetViewCovered(true); }
  void OnUpdate() override {
    if (++frames_ == lastCoveredFrame) sceneObject().scene().SetViewCovered(false);
  }

 private:
  int frames_ = 0;
};

TEST_F(AppTest, TheScreenshotCountsItsFramesOnceTheCoverHasLifted) {
  test_support::KeepGraphicsDriversLoaded();
  {
    std::string error;
    // A trial window shows whether this machine can render at all; if not, the test is skipped,
    // not failed.
    if (!Window::Open({.width = 160, .height = 120, .offscreen = true}, error))
      GTEST_SKIP() << "No offscreen window can be opened here: " << error;
  }
  // The cover lifts during frame 10, so that frame is the first of the 3 to count and the shot
  // falls on 9 + 3 = 12. A cover that stays is given up on after 10 s, which is 600 frames.
  const struct {
    const char* label;
    int lastCoveredFrame;
    int shotFrame;
    bool warned;
  } cases[] = {
      {"the cover lifts", 10, 9 + 3, false},
      // After 10 s of 1/60 s frames.
      {"the cover stays", 0, 600, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    FrameCounter::frames = 0;
    CoverUntil::lastCoveredFrame = c.lastCoveredFrame;
    // Declared before the App, so it also outlives it.
    LogCapture log;
    AppOptions options = Headless();
    options.screenshot = data_.File(std::string(c.label) + ".png");
    options.frames = 3;
    options.width = 160;
    options.height = 120;
    App app(options);
    app.world().RegisterScene("Tiny", [](Scene& scene) {
      scene.CreateObject("Counter").AddComponent<FrameCounter>();
      scene.CreateObject("Cover").AddComponent<CoverUntil>();
    });
    EXPECT_EQ(app.Run(), 0);
    // One frame either way is accepted.
    EXPECT_NEAR(FrameCounter::frames, c.shotFrame, 1);
    EXPECT_TRUE(std::filesystem::exists(options.screenshot));
    // Compared with the row's flag, so the warning must also be absent when the cover lifts in
    // time.
    EXPECT_EQ(log.Contains(LogLevel::Warning, "The view is still covered after 10 s; the screenshot shows the cover."),
              c.warned);
  }
}

TEST_F(AppTest, ADataFolderThatCannotBeMadeStopsTheRunBeforeAnything) {
  const std::string file = data_.File("a-file");
  // An empty file stands where a parent folder is needed, which makes creating the folder fail for
  // every user, root included.
  std::fclose(std::fopen(file.c_str(), "w"));
  LogCapture log;
  AppOptions options = Headless();
  options.dataDir = file + "/data";
  options.frames = 5;
  App app(options);
  RegisterTiny(app);
  EXPECT_EQ(app.Run(), 1);
  EXPECT_EQ(FrameCounter::frames, 0);
  ASSERT_EQ(log.Count(LogLevel::Error), 1u) << "one clear message";
  EXPECT_TRUE(log.Contains(
      LogLevel::Error, "Cannot keep the game's data: cannot create the folder " + file + "/data: Not a directory."));
}

TEST_F(AppTest, ASecondCopyOnTheSameDataFolderStopsBeforeItOpensTheStore) {
  std::string problem;
  // The test itself plays the first copy by holding the lock under the same file name as the App
  // uses.
  std::unique_ptr<FolderLock> firstCopy = FolderLock::Acquire(data_.Path(), TinyGame().LockFileName(), problem);
  ASSERT_TRUE(firstCopy) << problem;
  LogCapture log;
  AppOptions options = Headless();
  options.frames = 5;
  {
    App app(options);
    RegisterTiny(app);
    EXPECT_EQ(app.Run(), 1);
  }
  EXPECT_EQ(FrameCounter::frames, 0);
  // The whole log is compared: the refused copy may say this one thing and nothing else.
  EXPECT_EQ(
      log.Lines(),
      (std::vector<LogLine>{{LogLevel::Error, "another copy of the game is using the data folder " + data_.Path()}}));
  // Neither store nor log may appear, since both belong to the copy that holds the lock.
  EXPECT_FALSE(std::filesystem::exists(data_.File(Prefs::kFileName)));
  EXPECT_FALSE(std::filesystem::exists(data_.File(TinyGame().LogFileName())));

  // Once the lock is released, the same options must run normally.
  firstCopy.reset();
  {
    App app(options);
    RegisterTiny(app);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(FrameCounter::frames, 5);
    // The App is still in scope here although Run has returned, so the lock has to be held still.
    EXPECT_FALSE(FolderLock::Acquire(data_.Path(), TinyGame().LockFileName(), problem)) << "held for the whole run";
  }
  EXPECT_TRUE(FolderLock::Acquire(data_.Path(), TinyGame().LockFileName(), problem)) << "the run let the folder go";
}

TEST_F(AppTest, WhatOpeningTheStoreFindsIsInTheLogFile) {
  // The stream is a temporary and closes at the end of the statement, so the damaged store is on
  // disk before the App opens it.
  std::ofstream(data_.File(Prefs::kFileName)) << "not a store at all, just some text\n" << std::string(4096, 'z');
  AppOptions options = Headless();
  options.frames = 1;
  {
    App app(options);
    RegisterTiny(app);
    ASSERT_EQ(app.Run(), 0);
  }
  std::ifstream file(data_.File(TinyGame().LogFileName()));
  // The extra parentheses keep this from being read as a function declaration.
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("[warning] the key-value store " + data_.File(Prefs::kFileName) + " was damaged"),
            std::string::npos)
      << text;
}
