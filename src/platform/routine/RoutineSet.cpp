#include "platform/routine/RoutineSet.h"

namespace engine {

namespace {
// Destroys the frame of a routine no set owns any more, as dropping its routine object would.
void DestroyFrame(Routine::promise_type& routine) { Routine dying(Routine::Handle::from_promise(routine)); }
}  // namespace

RoutineSet::~RoutineSet() { Clear(); }

std::uint64_t RoutineSet::StartOwned(Routine&& routine) {
  if (!routine.valid() || routine.done()) return 0;
  Routine::promise_type& p = routine.release().promise();
  const std::uint64_t id = p.id;
  p.owner = this;
  p.ownedByOwner = true;
  Link(p);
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
    Link(p);
  }
  RoutineScheduler::Start(p);
}

void RoutineSet::Stop(std::uint64_t id) {
  for (Routine::promise_type* p = first_; p; p = p->nextInSet)
    if (p->id == id) {
      StopMember(*p);
      return;
    }
}

void RoutineSet::Stop(Routine& routine) {
  if (!routine.valid()) return;
  Routine::promise_type& p = routine.handle().promise();
  if (p.owner == this) RoutineScheduler::Stop(p);
}

void RoutineSet::StopAll() {
  for (Routine::promise_type* p = first_; p; p = p->nextInSet) RoutineScheduler::Stop(*p);
  // Releasing a frame runs the destructors of its locals, which may start or drop routines of
  // this set, so the search starts over after each release.
  while (Routine::promise_type* unreachable = FirstReleasable()) Forget(*unreachable);
}

Routine::promise_type* RoutineSet::FirstReleasable() const {
  for (Routine::promise_type* p = first_; p; p = p->nextInSet)
    if (p->ownedByOwner && !p->scheduled && !RoutineScheduler::IsExecuting(*p)) return p;
  return nullptr;
}

void RoutineSet::StopMember(Routine::promise_type& routine) {
  RoutineScheduler::Stop(routine);
  if (routine.ownedByOwner && !RoutineScheduler::IsExecuting(routine)) Forget(routine);
}

void RoutineSet::Clear() {
  // The members leave the set before any owned frame goes, so that a frame's destructors see a
  // set that no longer knows them. The owned ones stay chained for the second pass.
  Routine::promise_type* owned = nullptr;
  for (Routine::promise_type* p = first_; p;) {
    Routine::promise_type* next = p->nextInSet;
    RoutineScheduler::Stop(*p);
    p->owner = nullptr;
    p->prevInSet = nullptr;
    p->nextInSet = nullptr;
    if (p->ownedByOwner) {
      p->ownedByOwner = false;
      p->nextInSet = owned;
      owned = p;
    }
    p = next;
  }
  first_ = nullptr;
  while (owned) {
    Routine::promise_type* next = owned->nextInSet;
    owned->nextInSet = nullptr;
    DestroyFrame(*owned);
    owned = next;
  }
}

std::size_t RoutineSet::RunningCount() const {
  std::size_t running = 0;
  for (const Routine::promise_type* p = first_; p; p = p->nextInSet) running += p->scheduled;
  return running;
}

void RoutineSet::Forget(Routine::promise_type& routine) {
  if (routine.owner != this) return;
  Unlink(routine);
  const bool owned = routine.ownedByOwner;
  routine.owner = nullptr;
  routine.ownedByOwner = false;
  if (owned) DestroyFrame(routine);
}

void RoutineSet::Link(Routine::promise_type& routine) {
  routine.prevInSet = nullptr;
  routine.nextInSet = first_;
  if (first_) first_->prevInSet = &routine;
  first_ = &routine;
}

void RoutineSet::Unlink(Routine::promise_type& routine) {
  if (routine.prevInSet) {
    routine.prevInSet->nextInSet = routine.nextInSet;
  } else {
    first_ = routine.nextInSet;
  }
  if (routine.nextInSet) routine.nextInSet->prevInSet = routine.prevInSet;
  routine.prevInSet = nullptr;
  routine.nextInSet = nullptr;
}

}  // namespace engine
