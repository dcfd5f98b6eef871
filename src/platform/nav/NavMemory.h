#pragma once
#include <cstdint>

namespace engine {

// Every allocation Recast and Detour make goes through these hooks (installed once, by the first
// navigation world). They allocate with the global operator new, so a program that counts its
// allocations sees the navigation libraries' too, and they keep counts of their own.
class NavMemory {
 public:
  static void Install();
  static std::uint64_t allocationCount();
  // Blocks allocated and not yet freed.
  static std::int64_t liveBlocks();
};

}  // namespace engine
