#include "platform/routine/RoutineSet.h"

#include <algorithm>

namespace engine {

RoutineSet::~RoutineSet() { Clear(); }

std::uint64_t RoutineSet::StartOwned(Routine&& routine) {
  if (!routine.valid() || routine.done()) return 0;
  Routine::promise_type& p = routine.handle().promise();
  const std::uint64_t id = p.id;
  p.owner = this;
  p.ownedByOwner = true;
  members_.push_back(&p);
  owned_.push_back(std::move(routine));
  RoutineScheduler::Start(p);  // may finish at once and be released
  return id;
}

void RoutineSet::StartBorrowed(Routine& routine) {
  if (!routine.valid() || routine.done()) return;
  Routine::promise_type& p = routine.handle().promise();
  if (p.owner != this) {
    if (p.owner) p.owner->Forget(p);
    p.owner = this;
    p.ownedByOwner = false;
    members_.push_back(&p);
  }
  RoutineScheduler::Start(p);
}

void RoutineSet::Stop(std::uint64_t id) {
  for (auto* p : members_)
    if (p->id == id) {
      RoutineScheduler::Stop(*p);
      // Nobody else can resume an owned routine, so its frame goes now, unless it is the one
      // running (it then stays parked until the component goes away).
      if (p->ownedByOwner && !RoutineScheduler::IsExecuting(*p)) Forget(*p);
      return;
    }
}

void RoutineSet::Stop(Routine& routine) {
  if (!routine.valid()) return;
  Routine::promise_type& p = routine.handle().promise();
  if (p.owner == this) RoutineScheduler::Stop(p);
}

void RoutineSet::StopAll() {
  for (auto* p : members_) RoutineScheduler::Stop(*p);
}

void RoutineSet::Clear() {
  StopAll();
  for (auto* p : members_) {
    p->owner = nullptr;
    p->ownedByOwner = false;
  }
  members_.clear();
  std::vector<Routine> dying = std::move(owned_);
  owned_.clear();
  // `dying` destroys the owned frames here.
}

std::size_t RoutineSet::RunningCount() const {
  return static_cast<std::size_t>(
      std::count_if(members_.begin(), members_.end(), [](auto* p) { return p->scheduled; }));
}

void RoutineSet::Forget(Routine::promise_type& routine) {
  std::erase(members_, &routine);
  const bool owned = routine.ownedByOwner;
  routine.owner = nullptr;
  routine.ownedByOwner = false;
  if (!owned) return;
  auto it =
      std::find_if(owned_.begin(), owned_.end(), [&](const Routine& r) { return &r.handle().promise() == &routine; });
  if (it == owned_.end()) return;
  Routine dying = std::move(*it);
  *it = std::move(owned_.back());
  owned_.pop_back();
  // `dying` destroys the frame; its owner is already cleared so it does not call back.
}

}  // namespace engine
