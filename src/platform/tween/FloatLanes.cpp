#include "platform/tween/FloatLanes.h"

#include <algorithm>

#include "platform/tween/EaseCurves.h"
#include "platform/tween/TweenPlayer.h"

namespace engine::tween_detail {

template <Ease kEase>
void FloatLanes::Step(Lane& lane, float delta, std::vector<std::uint32_t>& ended) {
  Item* items = lane.data();
  const std::size_t count = lane.size();
  for (std::size_t i = 0; i < count; ++i) {
    Item& item = items[i];
    const float elapsed = item.elapsed + delta;
    if (elapsed >= item.end) [[unlikely]] {
      ended.push_back(static_cast<std::uint32_t>(i));
      continue;
    }
    item.elapsed = elapsed;
    // 0 <= elapsed < duration here, so the curve needs no clamp.
    *item.ref = Mix(item.from, item.to, ease_curves::Inner(kEase, elapsed * item.rate));
  }
}

template <int... kEases>
void FloatLanes::StepByEase(Lanes& lanes, int lane, float delta, std::vector<std::uint32_t>& ended,
                            std::integer_sequence<int, kEases...>) {
  using Stepper = void (*)(Lane&, float, std::vector<std::uint32_t>&);
  static constexpr Stepper kSteppers[] = {&Step<static_cast<Ease>(kEases)>...};
  kSteppers[lane % kEaseCount](lanes[lane], delta, ended);
}

FloatLanes::Lane& FloatLanes::LaneOf(const Timing& t) {
  const int realTime = (t.flags & flag::kIgnoreTimeScale) ? kEaseCount : 0;
  return lanes_[static_cast<int>(t.updateKind)][realTime + static_cast<int>(t.ease)];
}

void FloatLanes::Enter(std::uint32_t index) {
  Timing& t = timing_[index];
  Lane& lane = LaneOf(t);
  t.lane = static_cast<std::uint32_t>(lane.size());
  // Fits() holds, so the tween has started: its duration is final and its position is at least
  // its delay, bar the start's tolerance.
  lane.push_back({std::max(t.position - t.delay, 0.0f), t.duration - kTimeTolerance, 1.0f / t.duration, t.from, t.to,
                  index, t.ref});
  ends_.reserve(lane.capacity());  // the whole lane may end in one step
}

void FloatLanes::Leave(std::uint32_t index) {
  const Timing& t = timing_[index];
  if (t.lane != kNone) RemoveAt(LaneOf(t), t.lane);
}

void FloatLanes::RemoveAt(Lane& lane, std::size_t i) {
  Timing& t = timing_[lane[i].index];
  t.position = t.delay + lane[i].elapsed;
  t.lane = kNone;
  if (i + 1 != lane.size()) {
    lane[i] = lane.back();
    timing_[lane[i].index].lane = static_cast<std::uint32_t>(i);
  }
  lane.pop_back();
}

void FloatLanes::Run(UpdateKind kind, float delta, float unscaledDelta, std::vector<Entry>& ended) {
  Lanes& lanes = lanes_[static_cast<int>(kind)];
  for (int l = 0; l < 2 * kEaseCount; ++l) {
    Lane& lane = lanes[l];
    if (lane.empty()) continue;
    ends_.clear();
    StepByEase(lanes, l, l < kEaseCount ? delta : unscaledDelta, ends_, std::make_integer_sequence<int, kEaseCount>{});
    // Removed last first, so that the item moved into each freed place has been stepped and kept;
    // listed in lane order.
    const std::size_t first = ended.size();
    for (auto i = ends_.rbegin(); i != ends_.rend(); ++i) {
      const std::uint32_t index = lane[*i].index;
      ended.push_back({index, timing_[index].generation});
      RemoveAt(lane, *i);
    }
    std::reverse(ended.begin() + static_cast<std::ptrdiff_t>(first), ended.end());
  }
}

}  // namespace engine::tween_detail
