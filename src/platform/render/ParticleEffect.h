#pragma once
#include <functional>

#include "platform/scene/Component.h"

namespace engine {

enum class StopBehavior { StopEmitting, StopEmittingAndClear };

// A particle effect: whether it plays and emits, and how many particles are alive. The
// simulation and drawing of the particles come with the render module; until then live
// particles stay until cleared. "With children" reaches the effects on every node below this
// one, at any depth, in depth-first child order.
class ParticleEffect : public Component {
 public:
  void Play(bool withChildren = true);
  // Stops emitting; StopEmittingAndClear also removes the live particles.
  void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
  // Removes the live particles; playing and emitting stay as they are.
  void Clear(bool withChildren = true);
  // Adds `count` live particles at once, playing or not.
  void Emit(int count);

  bool isPlaying() const { return playing_; }
  // Equal to isPlaying until particles are simulated: then a stopped effect plays on while its
  // last particles live.
  bool isEmitting() const { return playing_; }
  int particleCount() const { return particleCount_; }

 private:
  // This effect, then those below it when `withChildren`.
  void ForEachTarget(bool withChildren, const std::function<void(ParticleEffect&)>& action);

  bool playing_ = false;
  int particleCount_ = 0;
};

}  // namespace engine
