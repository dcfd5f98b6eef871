/*
 * Routes a clip event, which arrives as a function name and an integer, to one entry of the
 * callback list. The integer is checked against the list before use, so a bad index ends in a log
 * entry instead of a read out of bounds.
 */
#include "framework/AnimationEvents.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/reflect/Type.h"

namespace KORVEL {

void AnimationEvents::Describe(engine::reflect::TypeBuilder<AnimationEvents>& type) {
  type.Field("events", &AnimationEvents::events).Operation("InvokeEventByIndex", &AnimationEvents::InvokeEventByIndex);
}

bool AnimationEvents::OnAnimationEvent(std::string_view function, int argument) {
  // False tells the caller that this receiver did not handle the name; a bad index still counts as
  // handled.
  if (function != "InvokeEventByIndex") return false;
  InvokeEventByIndex(argument);
  return true;
}

void AnimationEvents::InvokeEventByIndex(int eventIndex) {
  if (eventIndex < 0 || static_cast<std::size_t>(eventIndex) >= events.size()) {
    engine::Log::Error("AnimationEvents on '" + name() + "': event index " + std::to_string(eventIndex) +
                       " is outside the list of " + std::to_string(events.size()) + " events.");
    return;
  }
  // Invoke runs over its own snapshot, so a call may rebuild `events` meanwhile.
  if (const std::optional<engine::CallbackList>& entry = events[static_cast<std::size_t>(eventIndex)]) entry->Invoke();
}

}  // namespace KORVEL
