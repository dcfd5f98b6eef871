#pragma once
#include <coroutine>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Time.h"

namespace engine {

class RoutineSet;

// A wait of scaled game time. Cache and reuse these: they hold no per-wait state.
class WaitForSeconds {
 public:
  explicit WaitForSeconds(float seconds) : seconds_(seconds) {}
  float seconds() const { return seconds_; }

 private:
  float seconds_;
};

// A wait of real time, unaffected by the time scale.
struct WaitForRealSeconds {
  float seconds;
};

// Resumes on the next frame.
struct NextFrame {};

// Resumes on the first frame on which `predicate()` is true. Capture by reference: g++ 12 may
// destroy the temporary of a co_await expression twice, which only trivially destructible
// captures survive.
template <class F>
struct WaitUntil {
  static_assert(std::is_trivially_destructible_v<F>, "capture by reference in a WaitUntil predicate");
  F predicate;
};
template <class F>
WaitUntil(F) -> WaitUntil<F>;

// A timed routine: a coroutine owned by a component, resumed once per frame after the per-frame
// hooks while the wait it is suspended on is over. Waits inside it are `co_await` expressions:
//   co_await wait;               // a WaitForSeconds (scaled time)
//   co_await WaitForRealSeconds{0.5f};
//   co_await NextFrame{};
//   co_await WaitUntil{[&] { return ready; }};
//   co_await otherRoutine;       // until that routine has finished
// A routine is created suspended and runs when a component starts it. Stopping it pauses it
// where it waits; starting the same routine again resumes it at once with the code after that
// wait; starting a finished routine does nothing.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const;
  // Scheduled: started, not stopped, not finished.
  bool running() const;
  std::uint64_t id() const;

  Handle handle() const { return handle_; }
  Handle release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

namespace routine_detail {

enum class WaitKind : std::uint8_t { None, ScaledTime, RealTime, Frame, Condition, Routine };

struct Wait {
  WaitKind kind = WaitKind::None;
  double until = 0.0;
  std::int64_t afterFrame = 0;
  bool (*condition)(void*) = nullptr;
  void* conditionContext = nullptr;
};

// Every suspension of a routine ends in this awaiter; the promise already holds the wait.
struct Suspend {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) const noexcept {}
  void await_resume() const noexcept {}
};

template <class F>
struct ConditionAwaiter {
  F predicate;
  Routine::promise_type* promise;
  bool await_ready() { return false; }
  void await_suspend(std::coroutine_handle<>);
  void await_resume() const noexcept {}
};

void* AllocateFrame(std::size_t size);
void FreeFrame(void* frame, std::size_t size) noexcept;

}  // namespace routine_detail

struct Routine::promise_type {
  promise_type();
  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  auto final_suspend() noexcept {
    OnFinished();
    return std::suspend_always{};
  }
  void return_void() {}
  void unhandled_exception();

  routine_detail::Suspend await_transform(const WaitForSeconds& w) {
    wait.kind = routine_detail::WaitKind::ScaledTime;
    wait.until = Time::timeAsDouble() + w.seconds();
    wait.afterFrame = Time::frameCount();
    return {};
  }
  routine_detail::Suspend await_transform(WaitForRealSeconds w) {
    wait.kind = routine_detail::WaitKind::RealTime;
    wait.until = Time::unscaledTimeAsDouble() + w.seconds;
    wait.afterFrame = Time::frameCount();
    return {};
  }
  routine_detail::Suspend await_transform(NextFrame) {
    wait.kind = routine_detail::WaitKind::Frame;
    wait.afterFrame = Time::frameCount();
    return {};
  }
  routine_detail::Suspend await_transform(Routine& other);
  template <class F>
  routine_detail::ConditionAwaiter<F> await_transform(WaitUntil<F> wait) {
    return {std::move(wait.predicate), this};
  }

  static void* operator new(std::size_t size) { return routine_detail::AllocateFrame(size); }
  static void operator delete(void* frame, std::size_t size) noexcept { routine_detail::FreeFrame(frame, size); }

  void OnFinished() noexcept;
  // Whether the current wait is over on this frame.
  bool Ready() const {
    using routine_detail::WaitKind;
    switch (wait.kind) {
      case WaitKind::None:
        return true;
      case WaitKind::Frame:
        return Time::frameCount() > wait.afterFrame;
      case WaitKind::ScaledTime:
        return Time::frameCount() > wait.afterFrame && Time::timeAsDouble() >= wait.until;
      case WaitKind::RealTime:
        return Time::frameCount() > wait.afterFrame && Time::unscaledTimeAsDouble() >= wait.until;
      case WaitKind::Condition:
        return wait.condition(wait.conditionContext);
      case WaitKind::Routine:
        return false;  // cleared by the awaited routine when it ends
    }
    return true;
  }

  routine_detail::Wait wait;
  std::uint64_t id;
  std::size_t slot = 0;  // index in the scheduler while scheduled
  bool scheduled = false;
  bool finished = false;
  bool executing = false;  // its code is on the stack now, maybe below a routine it started
  RoutineSet* owner = nullptr;
  bool ownedByOwner = false;  // the set destroys the frame when it finishes
  // The owner's members form a list through the promises themselves, so starting a routine on a
  // component never allocates.
  promise_type* nextInSet = nullptr;
  promise_type* prevInSet = nullptr;
  promise_type* waiter = nullptr;    // a routine waiting for this one to finish
  promise_type* awaiting = nullptr;  // the routine this one waits for
};

template <class F>
void routine_detail::ConditionAwaiter<F>::await_suspend(std::coroutine_handle<>) {
  promise->wait = {};
  promise->wait.kind = WaitKind::Condition;
  promise->wait.condition = [](void* self) {
    return static_cast<bool>(static_cast<ConditionAwaiter*>(self)->predicate());
  };
  promise->wait.conditionContext = this;
}

// The routines one world has scheduled; the world owns it.
struct RoutineSchedule {
  std::vector<Routine::promise_type*> scheduled;  // each routine knows its slot
  std::size_t vacated = 0;
};

// Drives the running world's scheduled routines; the world calls Resume once per frame after the
// per-frame hooks.
namespace RoutineScheduler {
void Resume();
std::size_t ScheduledCount();
// Runs `routine` from where it stands until its next wait and schedules it; no-op when it is
// finished or already scheduled.
void Start(Routine::promise_type& routine);
void Stop(Routine::promise_type& routine);
// True while the code of `routine` is running, also while a routine it started runs on top of
// it; its frame must not be destroyed then.
bool IsExecuting(const Routine::promise_type& routine);
}  // namespace RoutineScheduler

}  // namespace engine
