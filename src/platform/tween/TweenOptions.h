#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Math.h"
#include "platform/tween/Ease.h"

namespace engine {

// The settings of one tween of the option-table front (TweenTable), by name:
//   TweenTable::MoveTo(coin, {{"position", end}, {"time", 0.2f}, {"easetype", "linear"},
//                             {"ignoretimescale", true}, {"oncomplete", [=] { Land(coin); }}});
// Names are checked when the tween is made; see TweenTable for the names each operation reads.
class TweenOptions {
 public:
  using Value =
      std::variant<bool, int, double, std::string, Ease, Vec3, std::function<void()>, std::function<void(float)>>;
  using Option = std::pair<std::string, Value>;

  TweenOptions() = default;
  TweenOptions(std::initializer_list<Option> options) : options_(options) {}

  // A later value of the same name replaces the earlier one.
  TweenOptions& Set(std::string name, Value value) {
    options_.emplace_back(std::move(name), std::move(value));
    return *this;
  }
  const std::vector<Option>& options() const { return options_; }

 private:
  std::vector<Option> options_;
};

}  // namespace engine
