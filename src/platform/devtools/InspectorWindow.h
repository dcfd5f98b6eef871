#pragma once
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

class Inspector;
class Scene;

// Draws the developer inspector over the game's frame in the game's window: the frame's stage
// times, the scene tree with the active flags, and the fields of the selected object's
// components, edited in place. All it shows and changes goes through the Inspector; this is the
// drawing and the input of it. One at a time, made while the window's OpenGL context is current.
class InspectorWindow {
 public:
  // nullptr with the reason in `error` when the drawing cannot start.
  static std::unique_ptr<InspectorWindow> Create(SDL_Window* window, void* glContext, std::string& error);
  ~InspectorWindow();
  InspectorWindow(const InspectorWindow&) = delete;
  InspectorWindow& operator=(const InspectorWindow&) = delete;

  // Hands an SDL event to the inspector while it shows; true when the inspector takes it (the
  // pointer is over it, or it is being typed in), so that the game does not see it as well.
  bool HandleEvent(const void* sdlEvent, const Inspector& inspector);
  // Draws the inspector (its stage times are those the inspector was given last) into the current frame (after the
  // game's, before the picture is read or shown), when it shows.
  void Draw(Inspector& inspector, Scene& scene);

 private:
  InspectorWindow() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
