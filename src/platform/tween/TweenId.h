#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/Object.h"

namespace engine {

// What a tween is known by, so that it can be found and killed later: a name, a number or an
// object's identity. Different kinds never compare equal (the name "7" is not the number 7).
// Making an id from a name looks the name up; copying and comparing ids never allocates.
class TweenId {
 public:
  TweenId() = default;
  TweenId(int number) : value_(std::int64_t{number}) {}              // NOLINT: ids read like the values they hold
  TweenId(std::int64_t number) : value_(number) {}                   // NOLINT
  TweenId(const std::string& name) : value_(Intern(name)) {}         // NOLINT
  TweenId(std::string_view name) : value_(Intern(name)) {}           // NOLINT
  TweenId(const char* name) : value_(Intern(name)) {}                // NOLINT
  TweenId(ObjectId object) : value_(object) {}                       // NOLINT
  TweenId(const Object& object) : value_(object.GetInstanceID()) {}  // NOLINT

  bool empty() const { return std::holds_alternative<std::monostate>(value_); }
  bool operator==(const TweenId&) const = default;
  std::size_t Hash() const { return std::hash<Value>{}(value_); }

 private:
  // Names are kept once for the program's life, so that ids copy and compare without allocating.
  static const std::string* Intern(std::string_view name);

  using Value = std::variant<std::monostate, std::int64_t, const std::string*, ObjectId>;
  Value value_;
};

}  // namespace engine

template <>
struct std::hash<engine::TweenId> {
  std::size_t operator()(const engine::TweenId& id) const noexcept { return id.Hash(); }
};
