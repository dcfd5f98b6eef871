/*
 * Feeds SDL events to an offscreen window and checks what comes out at the other end: pointer and
 * key events at the installed InputSink, focus and quit at the world's components. A test pushes
 * events onto SDL's queue, and nothing is delivered until PumpEvents is called with the world. The
 * fixture swaps its recording sink in for the installed one and puts the old one back afterwards.
 * The sink, the SDL queue and the aspect limits are shared beyond a single window, so tests empty
 * or restore them. The fitting of a window to a display is checked apart, on plain numbers without
 * a window.
 */
#include "platform/app/Window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../render/GraphicsLeakGuard.h"
#include "platform/core/Screen.h"
#include "platform/input/InputSink.h"
#include "platform/scene/SceneObject.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {
// What reached the sink, one line per event.
class RecordingSink : public InputSink {
 public:
  void PointerDown(int id, const Vec2& p) override { Add("down", id, p); }
  void PointerMove(int id, const Vec2& p) override { Add("move", id, p); }
  void PointerUp(int id, const Vec2& p) override { Add("up", id, p); }
  void KeyDown(KeyCode key) override { events.push_back("key down " + std::to_string(static_cast<int>(key))); }
  void KeyUp(KeyCode key) override { events.push_back("key up " + std::to_string(static_cast<int>(key))); }
  // Gamepad events leave no line in `events`, so the expected lists say nothing about them.
  void GamepadAxisMoved(int, GamepadAxis, float) override {}
  void GamepadButtonDown(int, GamepadButton) override {}
  void GamepadButtonUp(int, GamepadButton) override {}
  void TextInput(std::string_view text) override { events.push_back("text " + std::string(text)); }
  // Coordinates are cut to whole pixels, which keeps the expected lines exact: (10, 370) with id 0
  // gives "down 0 10,370".
  void Add(const char* what, int id, const Vec2& p) {
    events.push_back(std::string(what) + " " + std::to_string(id) + " " + std::to_string(static_cast<int>(p.x)) + "," +
                     std::to_string(static_cast<int>(p.y)));
  }
  std::vector<std::string> events;
};

class FocusListener : public Component {
 public:
  std::vector<bool> focus;
  int quits = 0;
  void OnApplicationFocus(bool hasFocus) override { focus.push_back(hasFocus); }
  void OnApplicationQuit() override { ++quits; }
};

class WindowTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    test_support::KeepGraphicsDriversLoaded();
    WorldFixture::SetUp();
    std::string error;
    window_ = Window::Open({.width = 200, .height = 400, .offscreen = true}, error);
    // The skip returns from SetUp and the test body does not run, but TearDown still does, with a
    // null `window_`.
    if (!window_) GTEST_SKIP() << "No window can be made here: " << error;
    previous_ = InputSink::Installed();
    InputSink::Install(&sink_);
    SDL_PumpEvents();
    // Opening a window can queue events of its own, such as focus or size changes. The pump above
    // brings them into the queue and the flush drops them, so that a test meets the events it
    // pushed.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    // `sink_` dies with the fixture, so it must not stay installed after the test.
    InputSink::Install(previous_);
    window_.reset();
    WorldFixture::TearDown();
  }
  // SDL copies the event into its queue, so the address of the parameter need not outlive the
  // call.
  static void Push(SDL_Event event) { SDL_PushEvent(&event); }

  std::unique_ptr<Window> window_;
  RecordingSink sink_;
  InputSink* previous_ = nullptr;
};
}  // namespace

TEST_F(WindowTest, InputReachesTheSinkInDrawablePixelsWithYUp) {
  EXPECT_EQ(Screen::width(), window_->drawableWidth());
  EXPECT_EQ(Screen::height(), 400);
  SDL_Event e{};
  // SDL counts y down from the top, the sink up from the bottom: in a window 400 high, y = 30
  // arrives as 400 - 30 = 370, and the 390 further down as 10.
  e.type = SDL_MOUSEBUTTONDOWN, e.button.button = SDL_BUTTON_LEFT, e.button.x = 10, e.button.y = 30;
  Push(e);
  e = {};
  e.type = SDL_MOUSEMOTION, e.motion.x = 20, e.motion.y = 390;
  Push(e);
  e = {};
  e.type = SDL_MOUSEBUTTONUP, e.button.button = SDL_BUTTON_LEFT, e.button.x = 20, e.button.y = 390;
  Push(e);
  e = {};
  e.type = SDL_KEYDOWN, e.key.keysym.sym = SDLK_w;
  Push(e);
  e.key.repeat = 1;  // held keys repeat: not a new press
  Push(e);
  e = {};
  e.type = SDL_KEYUP, e.key.keysym.sym = SDLK_LEFT;
  Push(e);
  e = {};
  // SDL gives finger positions as fractions of the window: 0.5 x 200 = 100 across and (1 - 0.25) x
  // 400 = 300 up. The finger arrives as pointer 1, since the mouse is pointer 0; SDL's own id 77
  // is not passed on.
  e.type = SDL_FINGERDOWN, e.tfinger.fingerId = 77, e.tfinger.x = 0.5f, e.tfinger.y = 0.25f;
  Push(e);
  e.type = SDL_FINGERUP;
  Push(e);
  window_->PumpEvents(world());
  const std::vector<std::string> expected = {
      "down 0 10,370",
      "move 0 20,10",
      "up 0 20,10",
      "key down " + std::to_string(static_cast<int>(KeyCode::W)),
      "key up " + std::to_string(static_cast<int>(KeyCode::LeftArrow)),
      "down 1 100,300",
      "up 1 100,300",
  };
  EXPECT_EQ(sink_.events, expected);
}

TEST_F(WindowTest, FocusAndQuitGoToTheWorld) {
  FocusListener& listener = scene().CreateObject("Listener").AddComponent<FocusListener>();
  Frames(1);  // the notifications reach started components
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT, e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(e);
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  Push(e);
  window_->PumpEvents(world());
  EXPECT_EQ(listener.focus, (std::vector<bool>{false, true}));
  EXPECT_FALSE(world().quitRequested()) << "losing focus keeps the game running";
  e = {};
  e.type = SDL_QUIT;
  Push(e);
  window_->PumpEvents(world());
  EXPECT_TRUE(world().quitRequested());
  // The component has been told by the time PumpEvents returns; no frame is stepped in between.
  EXPECT_EQ(listener.quits, 1);
}

// The developer inspector sees each event first; what it takes the game does not see, but the
// window's own events (focus, quit) always reach the world.
TEST_F(WindowTest, AnEventTheFilterTakesReachesOnlyTheFilter) {
  std::vector<Uint32> seen;
  // Returning true takes the event. The lambda holds a reference to the local `seen`, so the
  // filter has to be removed before the test ends, while the window still lives on until TearDown.
  window_->SetEventFilter([&seen](const void* event) {
    const auto type = static_cast<const SDL_Event*>(event)->type;
    seen.push_back(type);
    return type == SDL_MOUSEBUTTONDOWN || type == SDL_QUIT;
  });
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN, e.button.button = SDL_BUTTON_LEFT, e.button.x = 10, e.button.y = 30;
  Push(e);
  e.type = SDL_MOUSEBUTTONUP;
  Push(e);
  e = {};
  e.type = SDL_QUIT;
  Push(e);
  window_->PumpEvents(world());
  // The press was taken and the release was not, so the sink gets an "up" without its "down".
  EXPECT_EQ(sink_.events, (std::vector<std::string>{"up 0 10,370"}));
  // Counts the quit alone, so that other events SDL may add do not upset the check.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), Uint32{SDL_QUIT}), 1);
  EXPECT_TRUE(world().quitRequested());
  window_->SetEventFilter(nullptr);
}

namespace {
// One call of FitToArea. The result keeps the shape within nine tenths of the area: 0.9 x 1050 =
// 945 high, and 945 x 540 / 1200 = 425 wide. On the 200 x 200 display that would give 81 x 180, so
// both sides are raised to 240 and the shape is given up.
struct SizeCase {
  const char* name;
  int width, height;  // asked for
  // The display's area to fit into; 0 x 0 means it is not known, and the size then stays as it
  // was.
  int areaWidth, areaHeight;
  // Whether a size smaller than the limit is enlarged; without it the size can only stay or
  // shrink.
  bool grow;
  int expectedWidth, expectedHeight;
};

// The default window on the displays players have, and a size asked for on the command line.
const SizeCase kSizes[] = {
    {"grown on a full-HD monitor", 540, 1200, 1920, 1050, true, 425, 945},
    {"grown on a 4K monitor", 540, 1200, 3840, 2130, true, 863, 1917},
    {"portrait monitor: limited by the height", 540, 1200, 1080, 1870, true, 757, 1683},
    {"narrow display: limited by the width", 540, 1200, 500, 2000, true, 450, 1000},
    {"asked-for size that fits stays", 800, 600, 1920, 1050, false, 800, 600},
    {"asked-for size too big shrinks, same shape", 1080, 2400, 1920, 1050, false, 425, 945},
    {"tiny display keeps the smallest usable window", 540, 1200, 200, 200, true, 240, 240},
    {"no display information", 540, 1200, 0, 0, true, 540, 1200},
};
}  // namespace

TEST(WindowSize, TheWindowFillsMostOfTheDisplayInTheGamesShape) {
  for (const SizeCase& c : kSizes) {
    SCOPED_TRACE(c.name);
    // Copies, because FitToArea changes the width and height in place.
    int width = c.width, height = c.height;
    Window::FitToArea(width, height, c.areaWidth, c.areaHeight, c.grow);
    EXPECT_EQ(width, c.expectedWidth);
    EXPECT_EQ(height, c.expectedHeight);
  }
}

TEST_F(WindowTest, ABoxedViewTakesPointersInItsOwnPixelsAndIgnoresPressesOnTheBars) {
  window_.reset();
  // Limits on width over height. 600 x 200 has a ratio of 3, above the limit of 1, so the view is
  // cut to 200 x 200 with a bar of (600 - 200) / 2 = 200 pixels on either side.
  Screen::SetAspectLimits(0.25f, 1.0f);
  std::string error;
  window_ = Window::Open({.width = 600, .height = 200, .offscreen = true}, error);
  ASSERT_NE(window_, nullptr) << error;
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  EXPECT_EQ(Screen::width(), 200);
  EXPECT_EQ(Screen::height(), 200);
  EXPECT_EQ(Screen::view().x, 200);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN, e.button.button = SDL_BUTTON_LEFT, e.button.x = 100, e.button.y = 50;
  Push(e);  // on the left bar
  e.button.x = 250;
  Push(e);
  e = {};
  e.type = SDL_MOUSEBUTTONUP, e.button.button = SDL_BUTTON_LEFT, e.button.x = 500, e.button.y = 50;
  Push(e);  // dragged out onto the right bar: the release still comes
  window_->PumpEvents(world());
  // Positions count from the view's left edge: 250 - 200 = 50 for the press and 500 - 200 = 300
  // for the release, which is not clamped to the view's width of 200. The press at x = 100 leaves
  // no line.
  const std::vector<std::string> expected = {"down 0 50,150", "up 0 300,150"};
  EXPECT_EQ(sink_.events, expected);
  Screen::SetAspectLimits(0.0f, 0.0f);
}

TEST_F(WindowTest, ResizingTheWindowRefitsTheViewOnTheNextPump) {
  Screen::SetAspectLimits(0.25f, 1.0f);
  // The engine's window is reached through SDL, as the one whose GL context is current.
  SDL_Window* sdl = SDL_GL_GetCurrentWindow();
  ASSERT_NE(sdl, nullptr);
  const struct {
    int width, height;
    ViewBox view;
  } sizes[] = {{300, 300, {0, 0, 300, 300}}, {900, 300, {300, 0, 300, 300}}, {100, 800, {0, 200, 100, 400}}};
  for (const auto& s : sizes) {
    SDL_SetWindowSize(sdl, s.width, s.height);
    // No event is pushed here; the pump itself has to bring the surface size and the view up to
    // date.
    window_->PumpEvents(world());
    EXPECT_EQ(Screen::surfaceWidth(), s.width);
    EXPECT_EQ(Screen::surfaceHeight(), s.height);
    EXPECT_EQ(Screen::view(), s.view) << s.width << " x " << s.height;
  }
  Screen::SetAspectLimits(0.0f, 0.0f);
}
