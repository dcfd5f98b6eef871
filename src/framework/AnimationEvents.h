#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationEventReceiver.h"
#include "platform/scene/CallbackList.h"
#include "platform/scene/Component.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}  // namespace engine::reflect

namespace KORVEL {

// Lets an animation clip call editor-configured callbacks by index: a clip event naming
// "InvokeEventByIndex" runs the entry its argument picks.
class AnimationEvents : public engine::Component, public engine::AnimationEventReceiver {
 public:
  static void Describe(engine::reflect::TypeBuilder<AnimationEvents>& type);

  bool OnAnimationEvent(std::string_view function, int argument) override;

  // Runs entry `eventIndex` of `events`; an empty entry does nothing. An index outside the list
  // is a fault of the scene set-up and is logged as an error.
  void InvokeEventByIndex(int eventIndex);

  std::vector<std::optional<engine::CallbackList>> events;
};

}  // namespace KORVEL
