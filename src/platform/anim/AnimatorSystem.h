#pragma once
#include <vector>

namespace engine {

class Animator;

// A world's enabled animators, updated together in the animation phase of the frame (after the
// navigation agents, before the late hooks), in the order they were enabled. An animator that
// is disabled or destroyed meanwhile is skipped; one enabled meanwhile waits for the next frame.
class AnimatorSystem {
 public:
  void Add(Animator& animator);
  void Remove(Animator& animator);
  void Update(float deltaTime);

 private:
  void Compact();

  std::vector<Animator*> members_;
  bool updating_ = false;
  bool holes_ = false;
};

}  // namespace engine
