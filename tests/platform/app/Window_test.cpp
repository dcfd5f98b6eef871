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
  void GamepadAxisMoved(int, GamepadAxis, float) override {}
  void GamepadButtonDown(int, GamepadButton) override {}
  void GamepadButtonUp(int, GamepadButton) override {}
  void TextInput(std::string_view text) override { events.push_back("text " + std::string(text)); }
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
    if (!window_) GTEST_SKIP() << "No window can be made here: " << error;
    previous_ = InputSink::Installed();
    InputSink::Install(&sink_);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    InputSink::Install(previous_);
    window_.reset();
    WorldFixture::TearDown();
  }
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
  EXPECT_EQ(listener.quits, 1);
}

// The developer inspector sees each event first; what it takes the game does not see, but the
// window's own events (focus, quit) always reach the world.
TEST_F(WindowTest, AnEventTheFilterTakesReachesOnlyTheFilter) {
  std::vector<Uint32> seen;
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
  EXPECT_EQ(sink_.events, (std::vector<std::string>{"up 0 10,370"}));
  EXPECT_EQ(std::count(seen.begin(), seen.end(), Uint32{SDL_QUIT}), 1);
  EXPECT_TRUE(world().quitRequested());
  window_->SetEventFilter(nullptr);
}
