#pragma once
// Dense storage for the commonest tween, stepped without a call per tween. Internal to the kit.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/tween/TweenRecord.h"

namespace engine::tween_detail {

// A started float-in-memory tween with one loop, no update callback and no target runs in a lane:
// a contiguous array per update kind, time-scale mode and ease, stepped by a loop made for that
// ease. While in a lane its progress lives there and its Timing::position is stale; anything that
// reads or changes the tween's timing takes it out first (Leave). A tween whose time is up leaves
// its lane and completes on the full path.
class FloatLanes {
 public:
  explicit FloatLanes(std::vector<Timing>& timing) : timing_(timing) {}

  static bool Fits(const Timing& t) {
    return t.kind == Kind::FloatRef && t.loops == 1 && t.targetGeneration == 0 && t.stage == Stage::Active &&
           (t.flags & (flag::kStarted | flag::kOnUpdate | flag::kCompleted)) == flag::kStarted;
  }
  void Enter(std::uint32_t index);
  // Writes the progress back to the tween's Timing.
  void Leave(std::uint32_t index);
  // Steps the lanes of `kind` by `delta` (scaled) or `unscaledDelta` (real time); no user code
  // runs. Tweens whose time is up leave, unstepped, and are appended to `ended`.
  void Run(UpdateKind kind, float delta, float unscaledDelta, std::vector<Entry>& ended);

  template <class Visit>
  void ForEach(Visit visit) const {
    for (const auto& kind : lanes_)
      for (const auto& lane : kind)
        for (const Item& item : lane) visit(item.index);
  }

 private:
  struct Item {
    float elapsed;  // since the tween started, >= 0
    float end;      // the elapsed time at which the tween leaves the lane
    float rate;     // 1 / duration
    float from;
    float to;
    std::uint32_t index;
    float* ref;
  };
  using Lane = std::vector<Item>;
  // Lanes of one update kind: scaled time first, then real time; by ease within each.
  using Lanes = std::array<Lane, 2 * kEaseCount>;

  // Steps every item; returns in `ended` the places of those whose time is up, in increasing order.
  template <Ease kEase>
  static void Step(Lane& lane, float delta, std::vector<std::uint32_t>& ended);
  template <int... kEases>
  static void StepByEase(Lanes& lanes, int lane, float delta, std::vector<std::uint32_t>& ended,
                         std::integer_sequence<int, kEases...>);
  // Takes item `i` out of `lane`, writing its progress back; the last item moves into its place.
  void RemoveAt(Lane& lane, std::size_t i);
  Lane& LaneOf(const Timing& t);

  std::vector<Timing>& timing_;
  std::array<Lanes, 3> lanes_;
  std::vector<std::uint32_t> ends_;  // places in the lane being run
};

}  // namespace engine::tween_detail
