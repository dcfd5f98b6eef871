#pragma once
#include "platform/core/Math.h"

namespace engine {

// A pointer (the mouse, a finger) acting on a user-interface element, in drawable pixels with
// (0,0) at the bottom-left.
struct PointerEvent {
  int pointerId = 0;
  Vec2 position{0.0f};
  Vec2 pressPosition{0.0f};
};

// A component that reacts to the pointer. The element that is pressed keeps the pointer: its
// drags and its release come here wherever the pointer goes, and a release over the same
// handler is also a click.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;

  // False makes the handler swallow the pointer without reacting (a button that is not
  // interactable still keeps the press from what lies beneath).
  virtual bool AcceptsPointer() const { return true; }
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerDrag(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
};

}  // namespace engine
