#pragma once
#include <functional>
#include <string>

#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"

namespace engine {
class Component;
class UiImage;
}  // namespace engine

// The ring of a zone the player charges by standing in it: it runs over a fixed wait and the
// zone's action runs once it has run its course. Leaving stops it without the action and puts
// the ring back at rest. The ring either fills (0 to 1) or runs down (1 to 0).
class ChargeRing {
 public:
  enum class Direction { Fills, RunsDown };

  // The part of a wait of `total` seconds that `elapsed` seconds have done, in [0, 1]. A total
  // of 0 or less (or one that is not a number) counts as done.
  static float Progress(float elapsed, float total);
  // The ring's fill amount at that part of the wait.
  static float FillAt(float progress, Direction direction);

  // Starts the wait for `owner` (the ring's tween dies with it). Without an image the
  // wait still runs. A wait of 0 s or less shows the ring at its end and runs the action at once,
  // with a warning naming `ownerName`, since such a wait is a fault of the level data.
  void Start(engine::Component& owner, engine::UiImage* image, float seconds, Direction direction,
             const std::string& ownerName, std::function<void()> onFull);
  // Ends a running wait without its action and puts the ring back at rest.
  void Stop();
  bool Running() const { return tween_.IsActive(); }

 private:
  void Show(float progress) const;

  engine::Ref<engine::UiImage> image_;
  Direction direction_ = Direction::Fills;
  engine::Tween tween_;
};
