#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/tween/TweenId.h"

namespace engine {
class Collider;
class Component;
class SceneObject;
}  // namespace engine

class Collectible;
class Stacker;

// What the walking characters share beside the walk itself: the named delayed steps of their
// loops, the spot they aim for inside a volume, and the way they drop what they carry.
namespace WorkerSteps {

// Seconds between two looks at a list or a reference that was found empty.
inline constexpr float kLookAgainSeconds = 2.0f;

// One delayed step of one character's loop, known by the step's name and its owner: scheduling
// it again replaces the call still pending, cancelling it touches no other character's steps.
class Step {
 public:
  void Name(std::string_view name, const engine::Component& owner);
  // Runs `call` after `seconds` of real time, in place of the call still pending.
  void Schedule(float seconds, std::function<void()> call);
  void Cancel();
  const engine::TweenId& id() const { return id_; }

 private:
  engine::TweenId id_;
};

// The object's place in the scene, "Level3/HireHelper/Helper", for warnings.
std::string PathOf(const engine::SceneObject& object);
std::string PathOf(const engine::Component& component);

// A spot drawn inside the bounds of the collider's volume, or the collider's node when it has
// no volume to speak of.
engine::Vec3 RandomPointIn(const engine::Collider& volume);

// Every carried item goes back to the pool of its kind, put back in shape as that pool takes it
// back, and the stack is left empty. An item of no pooled kind is hidden, with a warning.
void ReturnCarried(Stacker& stack);
// One item taken off `carrier` back to the pool of its kind.
void ReturnItem(Collectible& item, const engine::Component& carrier);

// The animator layer of the carrying pose, which the shelves turn on with the first item.
inline constexpr int kCarryingLayer = 1;
void SetCarryingPose(const Stacker& stack, float weight);

// Drops the carrier's colliders out of the physics and back in, so that a station it stands in
// notices it anew (a station starts a delivery only when a carrier walks in).
void PresentAgain(engine::SceneObject& carrier);

// Warnings told once per character: each bit is one kind of fault.
class WarnOnce {
 public:
  // True the first time `kind` is told.
  bool First(unsigned kind) {
    const std::uint32_t bit = 1u << kind;
    const bool first = (told_ & bit) == 0;
    told_ |= bit;
    return first;
  }
  void Forget(unsigned kind) { told_ &= ~(1u << kind); }

 private:
  std::uint32_t told_ = 0;
};

}  // namespace WorkerSteps
