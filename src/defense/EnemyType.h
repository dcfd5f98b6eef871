#pragma once
#include <array>
#include <utility>

namespace engine::reflect {
template <class E>
struct EnumNames;
}

// The kinds of enemy; indexes the wave manager's templates.
enum class EnemyType { Simple = 0, Fast = 1, Big = 2 };

template <>
struct engine::reflect::EnumNames<EnemyType> {
  static constexpr std::array<std::pair<const char*, EnemyType>, 3> values{{
      {"Simple", EnemyType::Simple},
      {"Fast", EnemyType::Fast},
      {"Big", EnemyType::Big},
  }};
};
