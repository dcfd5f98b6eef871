#include "platform/routine/Routine.h"

#include <array>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/routine/RoutineSet.h"

namespace engine {

namespace routine_detail {
namespace {
// Coroutine frames come from free lists of a few size classes, so steady play allocates nothing.
constexpr std::array<std::size_t, 7> kSizeClasses{128, 256, 512, 1024, 2048, 4096, 8192};

struct FramePool {
  std::array<std::vector<void*>, kSizeClasses.size()> free;
  ~FramePool() {
    for (auto& list : free)
      for (void* frame : list) ::operator delete(frame);
  }
};

FramePool& Pool() {
  static FramePool pool;
  return pool;
}

int SizeClass(std::size_t size) {
  for (std::size_t i = 0; i < kSizeClasses.size(); ++i)
    if (size <= kSizeClasses[i]) return static_cast<int>(i);
  return -1;
}
}  // namespace

void* AllocateFrame(std::size_t size) {
  const int sizeClass = SizeClass(size);
  if (sizeClass < 0) return ::operator new(size);
  auto& list = Pool().free[static_cast<std::size_t>(sizeClass)];
  if (list.empty()) return ::operator new(kSizeClasses[static_cast<std::size_t>(sizeClass)]);
  void* frame = list.back();
  list.pop_back();
  return frame;
}

void FreeFrame(void* frame, std::size_t size) noexcept {
  const int sizeClass = SizeClass(size);
  if (sizeClass < 0) {
    ::operator delete(frame);
    return;
  }
  auto& list = Pool().free[static_cast<std::size_t>(sizeClass)];
  try {
    list.push_back(frame);
  } catch (const std::bad_alloc&) {
    ::operator delete(frame);
  }
}
}  // namespace routine_detail

namespace {
std::uint64_t NextRoutineId() {
  static std::uint64_t last = 0;
  return ++last;
}

struct Scheduler {
  std::vector<Routine::promise_type*> scheduled;
  Routine::promise_type* current = nullptr;
};

Scheduler& TheScheduler() {
  static Scheduler scheduler;
  return scheduler;
}

void Unschedule(Routine::promise_type& routine) {
  if (!routine.scheduled) return;
  routine.scheduled = false;
  Scheduler& s = TheScheduler();
  // During a pass the slot is cleared and compacted afterwards, so indices stay valid.
  for (auto& entry : s.scheduled) {
    if (entry == &routine) {
      entry = nullptr;
      break;
    }
  }
}

// Resumes once and deals with the outcome: a finished routine leaves the schedule and, when its
// component owns it, its frame is released.
void Step(Routine::promise_type& routine) {
  auto handle = Routine::Handle::from_promise(routine);
  routine.wait = {};
  Scheduler& s = TheScheduler();
  Routine::promise_type* outer = std::exchange(s.current, &routine);
  handle.resume();
  s.current = outer;
  if (!handle.done()) return;
  Unschedule(routine);
  if (routine.owner && routine.ownedByOwner) {
    routine.owner->Forget(routine);  // destroys the frame
  }
}
}  // namespace

Routine::promise_type::promise_type() : id(NextRoutineId()) {}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& failure) {
    Log::Error(std::string("A routine stopped with an error: ") + failure.what());
  } catch (...) {
    Log::Error("A routine stopped with an unknown error.");
  }
}

void Routine::promise_type::OnFinished() noexcept {
  finished = true;
  if (awaiting) {
    awaiting->waiter = nullptr;
    awaiting = nullptr;
  }
  if (waiter) {
    waiter->wait = {};
    waiter->awaiting = nullptr;
    waiter = nullptr;
  }
}

routine_detail::Suspend Routine::promise_type::await_transform(const WaitForSeconds& w) {
  wait = {};
  wait.kind = routine_detail::WaitKind::ScaledTime;
  wait.until = Time::timeAsDouble() + w.seconds();
  wait.afterFrame = Time::frameCount();
  return {};
}

routine_detail::Suspend Routine::promise_type::await_transform(WaitForRealSeconds w) {
  wait = {};
  wait.kind = routine_detail::WaitKind::RealTime;
  wait.until = Time::unscaledTimeAsDouble() + w.seconds;
  wait.afterFrame = Time::frameCount();
  return {};
}

routine_detail::Suspend Routine::promise_type::await_transform(NextFrame) {
  wait = {};
  wait.kind = routine_detail::WaitKind::Frame;
  wait.afterFrame = Time::frameCount();
  return {};
}

routine_detail::Suspend Routine::promise_type::await_transform(Routine& other) {
  wait = {};
  if (!other.valid() || other.done() || other.handle().promise().waiter) {
    // Nothing to wait for (or someone already waits for it): go on next frame.
    wait.kind = routine_detail::WaitKind::Frame;
    wait.afterFrame = Time::frameCount();
    return {};
  }
  wait.kind = routine_detail::WaitKind::Routine;
  awaiting = &other.handle().promise();
  awaiting->waiter = this;
  return {};
}

bool Routine::promise_type::Ready() const {
  using routine_detail::WaitKind;
  switch (wait.kind) {
    case WaitKind::None:
      return true;
    case WaitKind::ScaledTime:
      return Time::frameCount() > wait.afterFrame && Time::timeAsDouble() >= wait.until;
    case WaitKind::RealTime:
      return Time::frameCount() > wait.afterFrame && Time::unscaledTimeAsDouble() >= wait.until;
    case WaitKind::Frame:
      return Time::frameCount() > wait.afterFrame;
    case WaitKind::Condition:
      return wait.condition(wait.conditionContext);
    case WaitKind::Routine:
      return false;  // cleared by the awaited routine when it ends
  }
  return true;
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    Routine dying(std::move(*this));
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (!handle_) return;
  promise_type& p = handle_.promise();
  Unschedule(p);
  if (p.owner) p.owner->Forget(p);
  if (!p.finished) {
    // Dropped mid-way: release whoever waits for it, and whatever it waited for.
    if (p.waiter) {
      p.waiter->wait = {};
      p.waiter->awaiting = nullptr;
    }
    if (p.awaiting) p.awaiting->waiter = nullptr;
  }
  handle_.destroy();
}

bool Routine::done() const { return !handle_ || handle_.promise().finished; }
bool Routine::running() const { return handle_ && handle_.promise().scheduled; }
std::uint64_t Routine::id() const { return handle_ ? handle_.promise().id : 0; }

namespace RoutineScheduler {
void Resume() {
  Scheduler& s = TheScheduler();
  const std::size_t count = s.scheduled.size();  // routines started during the pass wait a frame
  for (std::size_t i = 0; i < count; ++i) {
    Routine::promise_type* routine = s.scheduled[i];
    if (routine && routine->Ready()) Step(*routine);
  }
  std::erase(s.scheduled, nullptr);
}

std::size_t ScheduledCount() {
  std::size_t n = 0;
  for (auto* r : TheScheduler().scheduled) n += r != nullptr;
  return n;
}

void Start(Routine::promise_type& routine) {
  if (routine.finished || routine.scheduled) return;
  routine.scheduled = true;
  TheScheduler().scheduled.push_back(&routine);
  if (routine.awaiting) {
    // A resumed routine no longer waits for the one it waited on.
    routine.awaiting->waiter = nullptr;
    routine.awaiting = nullptr;
  }
  Step(routine);
}

void Stop(Routine::promise_type& routine) { Unschedule(routine); }

bool IsExecuting(const Routine::promise_type& routine) { return TheScheduler().current == &routine; }
}  // namespace RoutineScheduler

}  // namespace engine
