/*
 * Defines the shelf kinds and gives reflection a name for each value.
 */
#pragma once
#include <array>
#include <utility>

namespace engine::reflect {
template <class E>
struct EnumNames;
}

// What a shelf hands out.
enum class ShelfType { Bomb = 0, Mines = 1 };

template <>
struct engine::reflect::EnumNames<ShelfType> {
  // The array size must match the number of pairs.
  static constexpr std::array<std::pair<const char*, ShelfType>, 2> values{{
      {"Bomb", ShelfType::Bomb},
      {"Mines", ShelfType::Mines},
  }};
};
