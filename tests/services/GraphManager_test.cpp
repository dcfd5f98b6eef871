/*
 * Checks the overlay that draws a frame-time label and a play-time label, and the play timer that
 * goes with it. The timer, its switch, the smoothed frame time and the text style are static
 * members of GraphManager, so the tests set and read them directly and rely on the creation of an
 * overlay to reset the timer. Drawing is checked by stepping a frame and reading
 * ScreenDrawList::Main(). The last test lets GameController drive the timer and the overlay's
 * visibility.
 */
#include "services/GraphManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/GameController.h"
#include "framework/Singleton.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/render/ScreenDrawList.h"
#include "platform/scene/SceneObject.h"
#include "support/WorldFixture.h"

using engine::ScreenDrawList;
using engine::ScreenText;

namespace {

class GraphManagerTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    engine::Screen::SetSize(1080, 2400);
    // Stands in for the render system, which draws the list after each frame and clears it.
    ScreenDrawList::Main().Clear();
    // Clearing in the Input phase, ahead of the frame's drawing, leaves just the latest frame's
    // labels to read. Without it they would pile up, and the checks for two texts would fail after
    // several frames.
    world().AddPhaseHandler(engine::FramePhase::Input, [] { ScreenDrawList::Main().Clear(); });
  }
  void TearDown() override {
    // Time scale and screen size are global, so they are put back for the tests that follow.
    engine::Time::SetTimeScale(1.0f);
    WorldFixture::TearDown();
    engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
  }

  GraphManager& MakeOverlay() { return scene().CreateObject("Graph").AddComponent<GraphManager>(); }

  const ScreenDrawList& Drawn() const { return ScreenDrawList::Main(); }
  // Keeps the drawing order, which the tests index by: 0 is the frame time, 1 the play time.
  std::vector<std::string> Labels() const {
    std::vector<std::string> labels;
    for (const ScreenDrawList::TextRun& run : Drawn().texts()) labels.emplace_back(Drawn().TextOf(run));
    return labels;
  }
};

TEST_F(GraphManagerTest, CreationRestartsTheTimerAndIgnoresTheServiceBase) {
  // The statics get other values first, so that the reset on creation can be seen.
  GraphManager::IsTimerOn = true;
  GraphManager::gameTimer = 99.0f;
  GraphManager::deltaTime = 1.0f;
  engine::SceneObject& object = scene().CreateObject("Graph");
  // Inactive while the component is added, so that _dontDestroyOnLoad is already set when the
  // object becomes active.
  object.SetActive(false);
  GraphManager& overlay = object.AddComponent<GraphManager>();
  overlay._dontDestroyOnLoad = true;
  object.SetActive(true);

  EXPECT_FALSE(GraphManager::IsTimerOn);
  EXPECT_EQ(GraphManager::gameTimer, 0.0f);
  EXPECT_EQ(GraphManager::deltaTime, 0.0f);
  EXPECT_TRUE(GraphManager::style.bold);
  EXPECT_EQ(GraphManager::style.alignment, engine::TextAlign::UpperLeft);
  EXPECT_EQ(GraphManager::style.color, engine::Color::Black());
  EXPECT_EQ(overlay.CachedNode, nullptr) << "the cached behaviour's hook does not run";

  world().RegisterScene("Next", [](engine::Scene&) {});
  // The Ref tests false once its component is destroyed, while the plain reference `overlay` must
  // not be used after the load.
  const engine::Ref<GraphManager> kept(&overlay);
  ASSERT_TRUE(world().LoadSceneNow("Next"));
  EXPECT_FALSE(kept) << "not kept across scene loads";
}

TEST_F(GraphManagerTest, TheLabelsAreLaidOutWithIntegerDivisionOfTheScreenSize) {
  struct Case {
    int width, height;
    float fontSize, left, top, labelWidth, labelHeight;
  };
  MakeOverlay();
  // The font size is height / 50 without the fraction: 2400 gives 48 and 1280 gives 25, not 25.6.
  // The label is centred: (1080 - 180) / 2 = 450 from the left and (2400 - 2216) / 2 = 92 from the
  // top. Odd sizes leave half pixels, as in (1000 - 167) / 2 = 416.5.
  for (const Case& c : {Case{1080, 2400, 48, 450, 92, 180, 2216}, Case{720, 1280, 25, 300, 49, 120, 1182},
                        Case{1000, 1000, 20, 416.5f, 38.5f, 167, 923}}) {
    engine::Screen::SetSize(c.width, c.height);
    Frames(1);
    ASSERT_EQ(Drawn().texts().size(), 2u);
    for (const ScreenDrawList::TextRun& run : Drawn().texts()) {
      const ScreenText& style = run.style;
      SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
      EXPECT_EQ(style.fontSize, c.fontSize);
      // The draw list measures from the bottom-left, the GUI pass from the top-left.
      EXPECT_EQ(style.rect, (engine::PixelRect{c.left, c.height - c.top - c.labelHeight, c.labelWidth, c.labelHeight}));
      EXPECT_EQ(style.align, engine::TextAlign::UpperLeft);
      EXPECT_EQ(style.color, engine::Color::Black());
      EXPECT_TRUE(style.richText) << "drawn bold";
    }
  }
}

TEST_F(GraphManagerTest, ThePlayTimeShowsMinutesAndSecondsWithinTheHour) {
  struct Case {
    float seconds;
    const char* shown;
  };
  MakeOverlay();
  // Fractions are cut off, not rounded, so 59.99 shows 59. Whole hours drop out: 3725 s is 1 h 2
  // min 5 s and shows "02 : 05", and ten hours show zero.
  for (const Case& c : {Case{0.0f, "00 : 00"}, Case{59.99f, "00 : 59"}, Case{125.0f, "02 : 05"},
                        Case{3725.0f, "02 : 05"}, Case{3599.5f, "59 : 59"}, Case{36000.0f, "00 : 00"}}) {
    // The timer is off after creation, so the frame below does not add to this value.
    GraphManager::gameTimer = c.seconds;
    Frames(1);
    ASSERT_EQ(Labels().size(), 2u);
    // Both labels share one rectangle; the two line breaks put the play time below the two lines
    // of the frame time.
    EXPECT_EQ(Labels()[1], std::string("<b>\n\n") + c.shown + "</b>") << c.seconds;
  }
}

TEST_F(GraphManagerTest, TheFrameTimeIsSmoothedRealTime) {
  MakeOverlay();
  engine::Time::SetTimeScale(0.5f);
  Frames(1);
  // Each frame closes a tenth of the gap to the real frame time, starting from 0. After 301 frames
  // the gap left is 0.9^301 of a frame, far below the tolerance used next.
  EXPECT_FLOAT_EQ(GraphManager::deltaTime, kFrame * 0.1f);
  Frames(300);
  EXPECT_NEAR(GraphManager::deltaTime, kFrame, 1e-6f) << "unscaled by the time scale";
  ASSERT_EQ(Labels().size(), 2u);
  EXPECT_EQ(Labels()[0], "<b>16.7 ms\n(60 fps)</b>");
}

TEST_F(GraphManagerTest, TheTimerCountsScaledTimeOnlyWhileOn) {
  MakeOverlay();
  engine::Time::SetTimeScale(0.5f);
  Seconds(2.0f);
  EXPECT_EQ(GraphManager::gameTimer, 0.0f);
  GraphManager::IsTimerOn = true;
  Seconds(2.0f);
  // At half speed 2 s of frames count as 1 s, and one frame adds only half its length, hence the
  // halved slack.
  EXPECT_NEAR(GraphManager::gameTimer, 1.0f, 0.5f * kFrame) << "one frame of slack";
}

// The game controller runs the play timer from the level's start to its result, and its
// developer switch shows and hides the overlay.
TEST_F(GraphManagerTest, TheGameControllerRunsTheTimerAndTogglesTheOverlay) {
  engine::SceneObject* panel = nullptr;
  world().RegisterScene("Game", [&panel](engine::Scene& s) {
    // Creating the overlay switches the timer off, so the controller's start of the game has to
    // come after it.
    s.CreateObject("Graph").AddComponent<GraphManager>();
    s.CreateObject("GameController").AddComponent<GameController>();
    panel = &s.CreateObject("DevPanel");
  });
  ASSERT_TRUE(world().LoadSceneNow("Game"));
  EXPECT_TRUE(GraphManager::IsTimerOn) << "switched on by the start of the game";
  Seconds(1.0f);
  GameController::Instance()->Result(true);
  EXPECT_FALSE(GraphManager::IsTimerOn);
  const float playTime = GraphManager::gameTimer;
  EXPECT_NEAR(playTime, 1.0f, kFrame) << "one frame of slack";
  Seconds(1.0f);
  EXPECT_EQ(GraphManager::gameTimer, playTime) << "the timer stands still after the result";

  GameController::Instance()->ToggleDev(*panel);
  EXPECT_FALSE(panel->activeSelf());
  // The list still holds the old labels until a frame has cleared it, so one has to run before it
  // can be found empty.
  Frames(1);
  EXPECT_TRUE(Drawn().texts().empty()) << "a disabled overlay draws nothing";
  GameController::Instance()->ToggleDev(*panel);
  EXPECT_TRUE(panel->activeSelf());
  Frames(1);
  EXPECT_EQ(Drawn().texts().size(), 2u);
}

}  // namespace
