#pragma once
#include <vector>

namespace engine {

class Animator;

// The enabled animators, updated together in the animation phase of the frame (after the
// navigation agents, before the late hooks), in the order they were enabled. An animator that
// is disabled or destroyed meanwhile is skipped; one enabled meanwhile waits for the next frame.
class AnimatorSystem {
 public:
  static void Add(Animator& animator);
  static void Remove(Animator& animator);
  static void Update(float deltaTime);

 private:
  static void Compact();

  static inline std::vector<Animator*> members_;
  static inline bool updating_ = false;
  static inline bool holes_ = false;
};

}  // namespace engine
