#pragma once
// Plays a sequence's timeline. Internal to the tween kit.
#include <cstdint>

#include "platform/tween/TweenPlayer.h"
#include "platform/tween/TweenStore.h"

namespace engine::tween_detail {

// A sequence's length is its Timing::duration; its loops repeat the whole timeline. Each forward
// pass starts the tweens of the timeline when their time comes and runs each callback once;
// a backward (yoyo) pass only poses the tweens and runs no callback.
class SequenceTimeline {
 public:
  SequenceTimeline(TweenStore& store, TweenPlayer& player) : store_(store), player_(player) {}

  // Plays the timeline to `local` seconds since its start, loops included; false if the sequence died.
  bool PlayTo(std::uint32_t sequence, float local);
  // Shows every started tween of the timeline as it is at `time`, with no callbacks.
  void PoseAt(std::uint32_t sequence, float time);

 private:
  bool Backward(std::uint32_t sequence) const;
  bool RunPass(std::uint32_t sequence, float time);
  bool RunForward(std::uint32_t sequence, float time);
  void BeginPass(std::uint32_t sequence);
  void Rewind(std::uint32_t sequence);

  TweenStore& store_;
  TweenPlayer& player_;
};

}  // namespace engine::tween_detail
