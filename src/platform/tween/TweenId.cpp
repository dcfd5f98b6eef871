#include "platform/tween/TweenId.h"

#include <unordered_set>

namespace engine {

namespace {
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
};
}  // namespace

const std::string* TweenId::Intern(std::string_view name) {
  // Never destroyed: ids may still be compared while the program's statics go away.
  static auto* const names = new std::unordered_set<std::string, NameHash, std::equal_to<>>;
  auto found = names->find(name);
  if (found == names->end()) found = names->emplace(name).first;
  return &*found;
}

}  // namespace engine
