#pragma once
#include <string_view>

namespace engine {

// A component that takes the events of the clips its object's animator plays. The animator
// offers each event to every receiver on its object, in component order.
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;

  // True when this receiver has an operation named `function` (and has run it).
  virtual bool OnAnimationEvent(std::string_view function, int argument) = 0;
};

}  // namespace engine
