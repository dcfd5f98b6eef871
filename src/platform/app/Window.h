#pragma once
#include <functional>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

class World;

struct WindowOptions {
  std::string title{};  // the program's name (App gives its identity's)
  // Portrait by default; shrunk (keeping the shape) to fit the display's usable area.
  int width = 540;
  int height = 1200;
  // The size's shape filling most of the display's usable area instead, grown or shrunk: the
  // size a player gets who asks for none.
  bool fitToDisplay = false;
  // Draws without showing anything: SDL's offscreen driver (EGL, no display server needed).
  bool offscreen = false;
  bool vsync = true;
};

// The game's window with its OpenGL 3.3 core context (current from Open on), resizable and
// HiDPI aware: Screen follows its drawable size. Input goes to the installed InputSink;
// focus changes go to World::NotifyFocus (losing focus lets the game save and it keeps
// running) and a close request to World::Quit. One window at a time.
class Window {
 public:
  // nullptr with the reason in `error` when no window or context can be made; without a
  // display the reason says so and points to --headless.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Delivers every pending event and updates Screen's size.
  void PumpEvents(World& world);
  // Shows the frame drawn (after any screenshot was read).
  void Swap();

  // Sees every event before the game does; an input event it returns true for is the filter's
  // alone (window, focus and quit events always reach the game too).
  using EventFilter = std::function<bool(const void* sdlEvent)>;
  void SetEventFilter(EventFilter filter) { filter_ = std::move(filter); }
  SDL_Window* sdlWindow() const { return window_; }
  void* glContext() const { return context_; }
  // The window size for `width` x `height` on a display whose usable area is `areaWidth` x
  // `areaHeight`: the same shape, at most kShareOfDisplay of the area (room for the title bar and
  // the panels), shrunk only, or grown to that with `grow`; never below kMinimumSize.
  static constexpr float kShareOfDisplay = 0.9f;
  static constexpr int kMinimumSize = 240;
  static void FitToArea(int& width, int& height, int areaWidth, int areaHeight, bool grow);

  int drawableWidth() const { return drawableWidth_; }
  int drawableHeight() const { return drawableHeight_; }
  float pixelScale() const { return pixelScale_; }
  const std::string& videoDriver() const { return driver_; }

 private:
  Window() = default;
  void UpdateSize();
  void HandleEvent(const void* sdlEvent, World& world);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::string driver_;
  int drawableWidth_ = 0;
  int drawableHeight_ = 0;
  int windowWidth_ = 0;
  int windowHeight_ = 0;
  float pixelScale_ = 1.0f;
  EventFilter filter_;
  struct Devices;  // open gamepads and the fingers on the screen
  std::unique_ptr<Devices> devices_;
};

}  // namespace engine
