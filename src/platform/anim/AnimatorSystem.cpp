#include "platform/anim/AnimatorSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"

namespace engine {

namespace {
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
}

void AnimatorSystem::Add(Animator& animator) {
  if (animator.systemIndex_ != kNone) return;
  animator.systemIndex_ = members_.size();
  animator.system_ = this;
  members_.push_back(&animator);
}

void AnimatorSystem::Remove(Animator& animator) {
  if (animator.systemIndex_ == kNone) return;
  // Leaves a hole, so an update walking the list by index keeps its place.
  members_[animator.systemIndex_] = nullptr;
  animator.systemIndex_ = kNone;
  animator.system_ = nullptr;
  holes_ = true;
  if (!updating_) Compact();
}

// A crowd's animators and their bones do not stay in the caches from one frame to the next: the
// animator two places ahead is asked for, then, one place ahead, what it reads.
void AnimatorSystem::Update(float deltaTime) {
  updating_ = true;
  const std::size_t count = members_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i + 2 < count && members_[i + 2]) members_[i + 2]->PrefetchFields();
    if (i + 1 < count && members_[i + 1]) members_[i + 1]->PrefetchData();
    if (Animator* animator = members_[i]) animator->Update(deltaTime);
  }
  updating_ = false;
  if (holes_) Compact();
}

void AnimatorSystem::Compact() {
  std::erase(members_, nullptr);
  for (std::size_t i = 0; i < members_.size(); ++i) members_[i]->systemIndex_ = i;
  holes_ = false;
}

}  // namespace engine
