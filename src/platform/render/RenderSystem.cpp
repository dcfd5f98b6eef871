/*
 * Passes a world's frame to the backend in two steps, gathering and then drawing, with frame_
 * holding the scene between them.
 */
#include "platform/render/RenderSystem.h"

#include "platform/core/Log.h"
#include "platform/core/Screen.h"

namespace engine {

void RenderSystem::Gather() {
  builder_.Build(Screen::width(), Screen::height(), frame_);
  const ViewBox view = Screen::view();
  frame_.viewX = view.x;
  frame_.viewY = view.y;
  frame_.surfaceWidth = Screen::surfaceWidth();
  frame_.surfaceHeight = Screen::surfaceHeight();
}

void RenderSystem::Render() {
  ScreenDrawList& screen = ScreenDrawList::Main();
  backend_.Draw(frame_, screen);
  // Emptied only after drawing; a second Render without a new Gather repeats the scene but not
  // these items.
  screen.Clear();
}

bool RenderSystem::Screenshot(const std::string& path) {
  if (!backend_.ReadPixels(picture_)) {
    Log::Error("Cannot take a screenshot: the " + std::string(backend_.name()) + " renderer keeps no picture.");
    return false;
  }
  return picture_.WritePng(path);
}

}  // namespace engine
