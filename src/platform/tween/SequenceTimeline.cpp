#include "platform/tween/SequenceTimeline.h"

#include <algorithm>
#include <cmath>

namespace engine::tween_detail {

bool SequenceTimeline::Backward(std::uint32_t sequence) const {
  return (store_.timing(sequence).flags & flag::kYoyo) && store_.values(sequence).count % 2 != 0;
}

bool SequenceTimeline::PlayTo(std::uint32_t sequence, float local) {
  const Timing& t = store_.timing(sequence);
  const float length = t.duration;
  if (length <= 0.0f) return RunForward(sequence, 0.0f);
  std::int32_t pass;
  float time;
  if (t.loops >= 0 && local >= length * static_cast<float>(t.loops) - kTimeTolerance) {
    pass = t.loops - 1;
    time = length;
  } else {
    pass = static_cast<std::int32_t>(std::floor(local / length));
    time = std::min(local - static_cast<float>(pass) * length, length);
  }
  while (store_.values(sequence).count < pass) {
    if (!RunPass(sequence, Backward(sequence) ? 0.0f : length)) return false;
    ++store_.values(sequence).count;
    BeginPass(sequence);
  }
  return RunPass(sequence, Backward(sequence) ? length - time : time);
}

bool SequenceTimeline::RunPass(std::uint32_t sequence, float time) {
  if (!Backward(sequence)) return RunForward(sequence, time);
  const std::uint32_t generation = store_.timing(sequence).generation;
  PoseAt(sequence, time);
  return store_.IsLive(sequence, generation);
}

bool SequenceTimeline::RunForward(std::uint32_t sequence, float time) {
  const std::uint32_t generation = store_.timing(sequence).generation;
  // The items do not change once the sequence runs, and the extras keep their address.
  const std::vector<SequenceItem>& items = store_.extras(sequence).items;
  for (const SequenceItem& item : items) {
    if (item.child == kNone) {
      if (store_.values(sequence).param < item.at && item.at <= time) {
        // Marked as passed first, so that a callback completing the sequence does not run again.
        store_.values(sequence).param = item.at;
        if (item.call) item.call();
        if (!store_.IsLive(sequence, generation)) return false;
      }
      continue;
    }
    if (time - item.at < -kTimeTolerance || (store_.timing(item.child).flags & flag::kCompleted)) continue;
    if (!player_.TargetAlive(item.child)) continue;
    player_.Goto(item.child, time - item.at);
    if (!store_.IsLive(sequence, generation)) return false;
  }
  store_.values(sequence).param = time;
  return true;
}

void SequenceTimeline::PoseAt(std::uint32_t sequence, float time) {
  // Tweens that have not begun by `time` go back to their start values, the latest first; then
  // those that have begun are shown in timeline order, as forward play would have left them.
  const std::vector<SequenceItem>& items = store_.extras(sequence).items;
  for (auto item = items.rbegin(); item != items.rend(); ++item)
    if (item->child != kNone && time < item->at) player_.Pose(item->child, time - item->at);
  for (const SequenceItem& item : items)
    if (item.child != kNone && time >= item.at) player_.Pose(item.child, time - item.at);
  store_.values(sequence).param = time;
}

void SequenceTimeline::BeginPass(std::uint32_t sequence) {
  for (const SequenceItem& item : store_.extras(sequence).items)
    if (item.child != kNone) Rewind(item.child);
  // A forward pass runs the callbacks at time 0 too.
  if (!Backward(sequence)) store_.values(sequence).param = -1.0f;
}

void SequenceTimeline::Rewind(std::uint32_t index) {
  store_.timing(index).flags &= static_cast<std::uint16_t>(~flag::kCompleted);
  if (store_.timing(index).kind != Kind::Sequence) return;
  store_.values(index).count = 0;
  store_.values(index).param = -1.0f;
  for (const SequenceItem& item : store_.extras(index).items)
    if (item.child != kNone) Rewind(item.child);
}

}  // namespace engine::tween_detail
