#pragma once
#include <vector>

#include "platform/anim/AnimatorGraph.h"
#include "platform/core/Ref.h"

namespace engine {

// An event a layer passed this frame, waiting to be sent once the pose is written.
struct PassedEvent {
  Ref<AnimationClip> clip;  // the event lives in the clip
  const ClipEvent* event;
};

// Where one playing state of a layer stands.
struct StatePlayback {
  int state = -1;
  double time = 0.0;          // seconds of the clip played (the state's speed applied), whole loops included
  double previousTime = 0.0;  // `time` before the last advance
  bool fresh = true;          // nothing played yet, so an event at the very start still fires
};

// The state machine of one animator layer while it runs: the state playing and, during a
// transition, the state it blends into. Which transition to take is the animator's choice.
class LayerPlayback {
 public:
  // Restarts at `state`, ending any blend.
  void Enter(int state);
  // Blends into `state` (from its start) over `duration` seconds; at once for 0.
  void StartTransition(int state, float duration);
  // Moves the playing states on by `deltaTime` seconds of animator time and ends a finished
  // blend. The events passed go to `events` when it is given.
  void Advance(const AnimatorGraph::Layer& layer, float deltaTime, std::vector<PassedEvent>* events);

  // The state left during a transition; the one playing otherwise.
  const StatePlayback& current() const { return current_; }
  // The state entered, during a transition.
  const StatePlayback& next() const { return next_; }
  bool inTransition() const { return inTransition_; }
  // How much of the transition is done, in [0, 1]; 0 outside one.
  float blend() const;

  // Whether the current state has played as far as `exitTime` (in loops of `state`): for a loop
  // and an exit time below 1, in every loop from that point on.
  bool ExitTimeReached(const AnimatorGraph::State& state, float exitTime) const;

 private:
  static void Play(StatePlayback& playback, const AnimatorGraph::Layer& layer, float deltaTime,
                   std::vector<PassedEvent>* events);

  StatePlayback current_;
  StatePlayback next_;
  bool inTransition_ = false;
  float elapsed_ = 0.0f;
  float duration_ = 0.0f;
};

}  // namespace engine
