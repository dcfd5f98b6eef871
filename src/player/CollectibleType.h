/*
 * Defines the kinds of carried item and pairs each with its name for reflection.
 */
#pragma once
#include <array>
#include <utility>

namespace engine::reflect {
template <class E>
struct EnumNames;
}

// What a carried item is.
enum class CollectibleType { None = 0, Bomb = 1, Mines = 2 };

template <>
struct engine::reflect::EnumNames<CollectibleType> {
  // A new enumerator needs a new pair here and a larger array size.
  static constexpr std::array<std::pair<const char*, CollectibleType>, 3> values{{
      {"None", CollectibleType::None},
      {"Bomb", CollectibleType::Bomb},
      {"Mines", CollectibleType::Mines},
  }};
};
