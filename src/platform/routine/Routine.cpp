#include "platform/routine/Routine.h"

#include <array>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/routine/RoutineSet.h"

namespace engine {

namespace routine_detail {
namespace {
// Coroutine frames come from free lists of a few size classes, so steady play allocates nothing.
constexpr std::array<std::size_t, 7> kSizeClasses{128, 256, 512, 1024, 2048, 4096, 8192};

constexpr std::size_t kFramesPerChunk = 64;

// Frames are carved from chunks so that routines started together sit together in memory.
// Chunks live for the whole process.
struct FramePool {
  std::array<std::vector<void*>, kSizeClasses.size()> free;
  std::vector<std::unique_ptr<unsigned char[]>> chunks;

  void Refill(std::size_t sizeClass) {
    const std::size_t size = kSizeClasses[sizeClass];
    chunks.push_back(std::make_unique<unsigned char[]>(size * kFramesPerChunk));
    unsigned char* chunk = chunks.back().get();
    for (std::size_t i = kFramesPerChunk; i-- > 0;) free[sizeClass].push_back(chunk + i * size);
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
  if (list.empty()) Pool().Refill(static_cast<std::size_t>(sizeClass));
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
  // Never grows past what was carved, so this push cannot allocate.
  Pool().free[static_cast<std::size_t>(sizeClass)].push_back(frame);
}
}  // namespace routine_detail

namespace {
std::uint64_t NextRoutineId() {
  static std::uint64_t last = 0;
  return ++last;
}

RoutineSchedule& TheScheduler() { return Current<RoutineSchedule>(); }

void Compact(RoutineSchedule& s) {
  if (s.vacated == 0) return;
  std::size_t kept = 0;
  for (Routine::promise_type* r : s.scheduled) {
    if (!r) continue;
    r->slot = kept;
    s.scheduled[kept++] = r;
  }
  s.scheduled.resize(kept);
  s.vacated = 0;
}

void Unschedule(Routine::promise_type& routine) {
  if (!routine.scheduled) return;
  routine.scheduled = false;
  RoutineSchedule& s = TheScheduler();
  // The slot is cleared now and compacted after the pass, so indices stay valid meanwhile.
  s.scheduled[routine.slot] = nullptr;
  ++s.vacated;
}

// Resumes once and deals with the outcome: a finished routine leaves the schedule and, when its
// component owns it, its frame is released.
void Step(Routine::promise_type& routine) {
  auto handle = Routine::Handle::from_promise(routine);
  routine.wait.kind = routine_detail::WaitKind::None;
  routine.executing = true;
  handle.resume();
  routine.executing = false;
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
  RoutineSchedule& s = TheScheduler();
  const std::size_t count = s.scheduled.size();  // routines started during the pass wait a frame
  for (std::size_t i = 0; i < count; ++i) {
    Routine::promise_type* routine = s.scheduled[i];
    if (routine && routine->Ready()) Step(*routine);
  }
  Compact(s);
}

std::size_t ScheduledCount() {
  std::size_t n = 0;
  for (auto* r : TheScheduler().scheduled) n += r != nullptr;
  return n;
}

void Start(Routine::promise_type& routine) {
  if (routine.finished || routine.scheduled) return;
  routine.scheduled = true;
  routine.slot = TheScheduler().scheduled.size();
  TheScheduler().scheduled.push_back(&routine);
  if (routine.awaiting) {
    // A resumed routine no longer waits for the one it waited on.
    routine.awaiting->waiter = nullptr;
    routine.awaiting = nullptr;
  }
  Step(routine);
}

void Stop(Routine::promise_type& routine) { Unschedule(routine); }

bool IsExecuting(const Routine::promise_type& routine) { return routine.executing; }
}  // namespace RoutineScheduler

}  // namespace engine
