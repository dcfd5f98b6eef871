/*
 * Opens an SDL window with an OpenGL context and turns SDL's events into calls on a World and an
 * InputSink. Open builds everything in the order SDL needs, and the destructor undoes it, also for
 * a window that was only half opened. PumpEvents drains the queue through HandleEvent, which
 * serves quit, focus, size and gamepad plugging before it passes input on. UpdateSize keeps the
 * pixel sizes that the coordinate conversions and Screen rely on, and Devices the numbers by which
 * sinks tell pads and fingers apart.
 */
#include "platform/app/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/app/World.h"
#include "platform/core/Screen.h"
#include "platform/input/InputSink.h"

namespace engine {

namespace {

// Letters, digits and function keys are mapped by offset, so KeyCode must use the ASCII values of
// 'A' to 'Z' and '0' to '9' and keep F1 to F12 consecutive. SDLK_c is 2 past SDLK_a and becomes
// 'A' + 2, 'C'. Other keys without an entry still reach the sink, as Unknown.
KeyCode KeyFromSdl(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyCode>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  switch (key) {
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_HOME:
      return KeyCode::Home;
    case SDLK_END:
      return KeyCode::End;
    case SDLK_PAGEUP:
      return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
      return KeyCode::PageDown;
    case SDLK_INSERT:
      return KeyCode::Insert;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    case SDLK_AC_BACK:
      return KeyCode::Back;
    default:
      return KeyCode::Unknown;
  }
}

bool ButtonFromSdl(Uint8 button, GamepadButton& out) {
  static constexpr std::pair<SDL_GameControllerButton, GamepadButton> kButtons[] = {
      {SDL_CONTROLLER_BUTTON_A, GamepadButton::South},
      {SDL_CONTROLLER_BUTTON_B, GamepadButton::East},
      {SDL_CONTROLLER_BUTTON_X, GamepadButton::West},
      {SDL_CONTROLLER_BUTTON_Y, GamepadButton::North},
      {SDL_CONTROLLER_BUTTON_BACK, GamepadButton::Back},
      {SDL_CONTROLLER_BUTTON_GUIDE, GamepadButton::Guide},
      {SDL_CONTROLLER_BUTTON_START, GamepadButton::Start},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, GamepadButton::LeftStick},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, GamepadButton::RightStick},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, GamepadButton::LeftShoulder},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, GamepadButton::RightShoulder},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, GamepadButton::DpadUp},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GamepadButton::DpadDown},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GamepadButton::DpadLeft},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GamepadButton::DpadRight},
  };
  for (const auto& [sdl, ours] : kButtons)
    if (sdl == button) {
      out = ours;
      return true;
    }
  return false;
}

// Sticks in [-1, 1] with y up (SDL's y grows toward the user), triggers in [0, 1].
bool AxisFromSdl(Uint8 axis, Sint16 raw, GamepadAxis& out, float& value) {
  // Sint16 goes down to -32768, which would land just below -1; the clamp cuts that off. `value`
  // is set even for an unknown axis, `out` is not.
  value = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      out = GamepadAxis::LeftX;
      return true;
    case SDL_CONTROLLER_AXIS_LEFTY:
      out = GamepadAxis::LeftY, value = -value;
      return true;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      out = GamepadAxis::RightX;
      return true;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      out = GamepadAxis::RightY, value = -value;
      return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      out = GamepadAxis::LeftTrigger, value = std::max(value, 0.0f);
      return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      out = GamepadAxis::RightTrigger, value = std::max(value, 0.0f);
      return true;
    default:
      return false;
  }
}

// Measures display 0, where a window at SDL_WINDOWPOS_CENTERED opens. If SDL can't tell its usable
// bounds, the size asked for stays.
void FitToDisplay(int& width, int& height, bool grow) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  Window::FitToArea(width, height, usable.w, usable.h, grow);
}

// SDL_VIDEODRIVER counts as a display because it names the driver outright. Only the variables'
// presence matters, not what they hold.
bool NoDisplayServer() {
  return !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER");
}
}  // namespace

// One factor scales both sides, set by the tighter one. For 540 x 1200 on a 1920 x 1080 area the
// width allows 1728 / 540 = 3.2 and the height 972 / 1200 = 0.81, so the window becomes 437 x 972.
// On 2560 x 1440 the factor is 1.08: the size stays without `grow` and becomes 583 x 1296 with it.
void Window::FitToArea(int& width, int& height, int areaWidth, int areaHeight, bool grow) {
  width = std::max(width, 1), height = std::max(height, 1);
  if (areaWidth <= 0 || areaHeight <= 0) return;
  const float room = std::min(static_cast<float>(areaWidth) * kShareOfDisplay / static_cast<float>(width),
                              static_cast<float>(areaHeight) * kShareOfDisplay / static_cast<float>(height));
  const float scale = grow ? room : std::min(room, 1.0f);
  if (scale == 1.0f) return;
  // The floor holds for each side on its own, so a hard shrink can change the shape: 540 x 1200 at
  // 0.375 gives 240 x 450, not 203 x 450.
  width = std::max(kMinimumSize, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
  height = std::max(kMinimumSize, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
}

// Slots are emptied and used again, not erased, so a pad or finger keeps its number while others
// come and go.
struct Window::Devices {
  std::vector<SDL_GameController*> gamepads;  // the index is the gamepad number sinks see
  std::vector<SDL_FingerID> fingers;          // pointer id - 1; a lifted finger leaves its slot empty

  // Finds the slot of the pad that an event names by its joystick instance id; -1 for a pad that
  // isn't open here.
  int GamepadIndex(SDL_JoystickID instance) const {
    for (std::size_t i = 0; i < gamepads.size(); ++i)
      if (gamepads[i] && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gamepads[i])) == instance)
        return static_cast<int>(i);
    return -1;
  }
  // Pointer ids start at 1 because 0 is the mouse. With fingers A and B down as 1 and 2, A lifting
  // frees its slot, and a new finger C becomes 1 while B stays 2. Without `claim` an unknown
  // finger gives -1 and takes no slot.
  int FingerPointer(SDL_FingerID finger, bool claim) {
    for (std::size_t i = 0; i < fingers.size(); ++i)
      if (fingers[i] == finger) return static_cast<int>(i) + 1;
    if (!claim) return -1;
    const auto slot = std::find(fingers.begin(), fingers.end(), SDL_FingerID{-1});
    if (slot != fingers.end()) {
      *slot = finger;
      return static_cast<int>(slot - fingers.begin()) + 1;
    }
    fingers.push_back(finger);
    return static_cast<int>(fingers.size());
  }
};

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
  const std::string noDisplay =
      "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set). Run with --headless "
      "to play without a window.";
  // SDL would quietly fall back to its offscreen driver and show nothing.
  if (!options.offscreen && NoDisplayServer()) {
    error = noDisplay;
    return nullptr;
  }
  if (options.offscreen) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  } else {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // an earlier offscreen window leaves the hint behind
  }
  // The game's sound goes through its own audio layer; SDL opens no audio device.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    error = std::string("Cannot open a window (") + SDL_GetError() + "). Run with --headless to play without a window.";
    // No Window exists yet to clean up, so SDL is shut down by hand, after its error text has been
    // copied.
    SDL_Quit();
    return nullptr;
  }
  // From here on each early return destroys `window`, whose destructor releases whatever was made
  // so far. The constructor is private, so std::make_unique can't reach it.
  std::unique_ptr<Window> window(new Window());
  window->devices_ = std::make_unique<Devices>();
  window->driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // A display variable can be set while no display answers, and SDL may then settle for a driver
  // that shows nothing. That counts as no display unless SDL_VIDEODRIVER is set.
  const bool fellBack = window->driver_ == "offscreen" || window->driver_ == "dummy";
  if (!options.offscreen && fellBack && !std::getenv("SDL_VIDEODRIVER")) {
    error = noDisplay;
    return nullptr;
  }
  // SDL uses these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  int width = options.width, height = options.height;
  if (!options.offscreen) FitToDisplay(width, height, options.fitToDisplay);
  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                       (options.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  window->window_ =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window->window_) {
    error = std::string("Cannot open a window (") + SDL_GetError() + "). Run with --headless to play without a window.";
    return nullptr;
  }
  // Smaller, the HUD's corners would crowd each other.
  if (!options.offscreen) SDL_SetWindowMinimumSize(window->window_, kMinimumSize, kMinimumSize);
  window->context_ = SDL_GL_CreateContext(window->window_);
  if (!window->context_) {
    error = std::string("Cannot make an OpenGL 3.3 context (") + SDL_GetError() + ").";
    return nullptr;
  }
  // The swap interval applies to the current context, so the context is made current first.
  SDL_GL_MakeCurrent(window->window_, static_cast<SDL_GLContext>(window->context_));
  // Some drivers (the offscreen one) cannot wait for the display; the frame cap still holds.
  if (options.vsync) SDL_GL_SetSwapInterval(1);
  SDL_StartTextInput();
  window->UpdateSize();
  return window;
}

// The null checks are for windows that Open gave up on halfway. Pads, context and window go while
// their subsystems are still up. The header only declares Devices, so this body has to stay where
// its definition is visible.
Window::~Window() {
  if (devices_)
    for (SDL_GameController* pad : devices_->gamepads)
      if (pad) SDL_GameControllerClose(pad);
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
  SDL_Quit();
}

// The window is measured in logical units, the drawable in pixels: 540 against 1080 on a HiDPI
// display gives a scale of 2. A window width of 0 gives 1 instead of a division by zero.
void Window::UpdateSize() {
  SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
  SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
  pixelScale_ = windowWidth_ > 0 ? static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth_) : 1.0f;
  Screen::SetSurface(drawableWidth_, drawableHeight_, pixelScale_);
}

void Window::PumpEvents(World& world) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(&event, world);
  UpdateSize();
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

// Goes over the event type twice. The first switch always runs, so closing, focus, resizing and
// the pad list stay right whatever the filter says; the second is for input and is skipped when
// the filter takes the event or no sink is installed.
void Window::HandleEvent(const void* sdlEvent, World& world) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  InputSink* sink = InputSink::Installed();
  const bool filtered = filter_ && filter_(sdlEvent);
  // Window coordinates grow downward in logical units; sinks get the view's pixels, y up (bars
  // beside the view lie outside it).
  const ViewBox view = Screen::view();
  // At scale 2, with a drawable 2400 high and the view at (40, 0), the mouse at (100, 50) becomes
  // (200 - 40, 2400 - 100) = (160, 2300).
  auto pixel = [this, view](float x, float y) {
    return Vec2(x * pixelScale_ - static_cast<float>(view.x),
                static_cast<float>(drawableHeight_) - y * pixelScale_ - static_cast<float>(view.y));
  };
  // SDL gives touches as fractions of the window, so they scale by the drawable size and need no
  // pixelScale_.
  auto fingerPixel = [this, view](float x, float y) {
    return Vec2(x * static_cast<float>(drawableWidth_) - static_cast<float>(view.x),
                (1.0f - y) * static_cast<float>(drawableHeight_) - static_cast<float>(view.y));
  };
  // A press on a bar is no press on the game; moves and releases still come, so a drag that
  // leaves the view ends where it should.
  auto inView = [view](const Vec2& p) {
    return p.x >= 0.0f && p.y >= 0.0f && p.x < static_cast<float>(view.width) && p.y < static_cast<float>(view.height);
  };
  switch (e.type) {
    case SDL_QUIT:
      world.Quit();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) world.NotifyFocus(true);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) world.NotifyFocus(false);
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      world.NotifyFocus(false);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      world.NotifyFocus(true);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // `which` is a device index in this event but an instance id in the later ones, so it serves
      // just to open the pad. A pad that can't be opened takes no slot.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        auto& pads = devices_->gamepads;
        const auto slot = std::find(pads.begin(), pads.end(), nullptr);
        slot != pads.end() ? void(*slot = pad) : pads.push_back(pad);
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (const int index = devices_->GamepadIndex(e.cdevice.which); index >= 0) {
        SDL_GameControllerClose(devices_->gamepads[static_cast<std::size_t>(index)]);
        devices_->gamepads[static_cast<std::size_t>(index)] = nullptr;
      }
      break;
    default:
      break;
  }
  if (!sink || filtered) return;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches arrive as finger events; SDL's mouse copies of them would count twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        const Vec2 at = pixel(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        if (inView(at)) sink->PointerDown(0, at);
      } else {
        // Sent even if the press fell on a bar and was held back, so a sink can get a release
        // without a press.
        sink->PointerUp(0, pixel(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        sink->PointerMove(0, pixel(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_MOUSEWHEEL:
      sink->Scroll(Vec2(e.wheel.preciseX, e.wheel.preciseY));
      break;
    case SDL_FINGERDOWN:
      // A finger gets its pointer id only when it lands inside the view. One that lands on a bar
      // has none, so its moves and release are dropped, unlike the mouse's.
      if (const Vec2 at = fingerPixel(e.tfinger.x, e.tfinger.y); inView(at))
        sink->PointerDown(devices_->FingerPointer(e.tfinger.fingerId, true), at);
      break;
    case SDL_FINGERMOTION:
      if (const int id = devices_->FingerPointer(e.tfinger.fingerId, false); id > 0)
        sink->PointerMove(id, fingerPixel(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERUP:
      if (const int id = devices_->FingerPointer(e.tfinger.fingerId, false); id > 0) {
        sink->PointerUp(id, fingerPixel(e.tfinger.x, e.tfinger.y));
        // Frees the slot for the next finger; -1 is the mark FingerPointer searches for.
        devices_->fingers[static_cast<std::size_t>(id - 1)] = -1;
      }
      break;
    case SDL_KEYDOWN:
      // A held key counts as one press; characters it repeats come through SDL_TEXTINPUT.
      if (!e.key.repeat) sink->KeyDown(KeyFromSdl(e.key.keysym.sym));
      break;
    case SDL_KEYUP:
      sink->KeyUp(KeyFromSdl(e.key.keysym.sym));
      break;
    case SDL_TEXTINPUT:
      sink->TextInput(e.text.text);
      break;
    case SDL_CONTROLLERAXISMOTION: {
      GamepadAxis axis;
      float value = 0.0f;
      const int index = devices_->GamepadIndex(e.caxis.which);
      if (index >= 0 && AxisFromSdl(e.caxis.axis, e.caxis.value, axis, value))
        sink->GamepadAxisMoved(index, axis, value);
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      GamepadButton button;
      const int index = devices_->GamepadIndex(e.cbutton.which);
      if (index < 0 || !ButtonFromSdl(e.cbutton.button, button)) break;
      e.type == SDL_CONTROLLERBUTTONDOWN ? sink->GamepadButtonDown(index, button)
                                         : sink->GamepadButtonUp(index, button);
      break;
    }
    default:
      break;
  }
}

}  // namespace engine
