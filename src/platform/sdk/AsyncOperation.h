#pragma once
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/core/Time.h"

namespace engine {

// A handle to a request made to an outside service, answered on a later frame. Its outcome is
// fixed when it starts and shown once the unscaled clock has advanced by the latency, so a
// routine can wait on IsDone() without blocking the frame. Copies share one state. `E{}` means
// "no error"; `R` may be void for requests without a result. A default handle is never done.
template <typename R, typename E>
class AsyncOperation {
 public:
  using Value = std::conditional_t<std::is_void_v<R>, std::monostate, R>;

  AsyncOperation() = default;

  // Done once unscaled time has advanced by `latency` from now, and never on this frame, even
  // with no latency.
  static AsyncOperation Start(float latency, E error, Value result = {}) {
    AsyncOperation operation;
    operation.state_ = std::make_shared<const State>(State{Time::unscaledTime(), latency, error, std::move(result)});
    return operation;
  }

  bool IsDone() const {
    if (!state_) return false;
    const float now = Time::unscaledTime();
    return now > state_->startedAt && now - state_->startedAt >= state_->latency;
  }

  // No error until done.
  E Error() const { return IsDone() ? state_->error : E{}; }

  // The default value until done, and after a failure.
  const Value& Result() const requires(!std::is_void_v<R>) {
    static const Value kNothing{};
    return IsDone() ? state_->result : kNothing;
  }

 private:
  struct State {
    float startedAt;
    float latency;
    E error;
    Value result;
  };
  std::shared_ptr<const State> state_;
};

}  // namespace engine
