/*
 * Keeps the clocks of a layer's playing states and of the blend between them. Enter and
 * StartTransition choose the states, Advance moves the clocks and collects the clip events passed,
 * and blend and ExitTimeReached read what the last Advance left behind. Clocks count on across
 * loops rather than wrapping.
 */
#include "platform/anim/LayerPlayback.h"

#include <algorithm>
#include <cmath>

namespace engine {

void LayerPlayback::Enter(int state) {
  current_ = StatePlayback{state};
  next_ = StatePlayback{};
  inTransition_ = false;
}

void LayerPlayback::StartTransition(int state, float duration) {
  if (duration <= 0.0f) return Enter(state);
  // The current state stays as it is and keeps playing; a state already being blended in is
  // replaced.
  next_ = StatePlayback{state};
  inTransition_ = true;
  elapsed_ = 0.0f;
  duration_ = duration;
}

void LayerPlayback::Advance(const AnimatorGraph::Layer& layer, float deltaTime, std::vector<PassedEvent>* events) {
  Play(current_, layer, deltaTime, events);
  if (!inTransition_) return;
  Play(next_, layer, deltaTime, events);
  elapsed_ += deltaTime;
  if (elapsed_ >= duration_) {
    // The entered state brings its clock along, so its clip carries on from where the blend left
    // it.
    current_ = next_;
    next_ = StatePlayback{};
    inTransition_ = false;
  }
}

void LayerPlayback::Play(StatePlayback& playback, const AnimatorGraph::Layer& layer, float deltaTime,
                         std::vector<PassedEvent>* events) {
  const AnimatorGraph::State& state = layer.states[static_cast<std::size_t>(playback.state)];
  playback.previousTime = playback.time;
  playback.time += deltaTime * state.speed;
  if (AnimationClip* clip = state.clip.get(); clip && events) {
    clip->ForEachEventPassed(playback.previousTime, playback.time, state.loop, playback.fresh,
                             [&](const ClipEvent& event) {
                               events->push_back({clip, &event});
                             });
  }
  playback.fresh = false;
}

float LayerPlayback::blend() const { return inTransition_ ? std::clamp(elapsed_ / duration_, 0.0f, 1.0f) : 0.0f; }

// With an exit time of 0.9, a looping step from 0.85 to 1.05 leaves a fraction of only 0.05, yet
// counts because the whole part rose from 0 to 1.
bool LayerPlayback::ExitTimeReached(const AnimatorGraph::State& state, float exitTime) const {
  const double length = state.length();
  const double before = current_.previousTime / length;
  const double now = current_.time / length;
  if (!state.loop || exitTime >= 1.0f) return now >= exitTime;
  // A frame that wraps into the next loop has passed the exit point of the last one.
  return now - std::floor(now) >= exitTime || std::floor(now) > std::floor(before);
}

}  // namespace engine
