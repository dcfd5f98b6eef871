/*
 * Passes each frame through frame_: a handler registered with the world fills it during the step,
 * and Render hands it to the backend afterwards. A file-level pointer, set by the constructor and
 * reset by the destructor, lets other code find the live instance.
 */
#include "platform/render/RenderSystem.h"

#include <cassert>

#include "platform/app/World.h"
#include "platform/core/Log.h"
#include "platform/render/Screen.h"

namespace engine {

namespace {
RenderSystem* current = nullptr;
}

RenderSystem::RenderSystem(World& world, RenderBackend& backend)
    : world_(world), backend_(backend), phaseToken_(world.AddPhaseHandler(FramePhase::Draw, [this] { Gather(); })) {
  assert(!current && "only one render system at a time");
  current = this;
}

RenderSystem::~RenderSystem() {
  // The handler holds `this`, so it must be gone before the object is.
  world_.RemovePhaseHandler(phaseToken_);
  if (current == this) current = nullptr;
}

RenderSystem* RenderSystem::TryCurrent() { return current; }

void RenderSystem::Gather() { builder_.Build(Screen::width(), Screen::height(), frame_); }

void RenderSystem::Render() {
  ScreenDrawList& screen = ScreenDrawList::Main();
  backend_.Draw(frame_, screen);
  // Without this the items would be drawn again next frame.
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
