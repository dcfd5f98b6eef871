#pragma once
#include <cstdint>

namespace engine {

// Bullet's memory goes through the global operator new and delete (so a program that replaces
// them, like the allocation-counting benchmarks, sees it) and is counted here as well.
class PhysicsAllocator {
 public:
  PhysicsAllocator() = delete;

  // Routes Bullet's allocator; idempotent. The physics world calls it before creating anything,
  // and a program that uses Bullet directly calls it before its first Bullet object.
  static void Install();
  // Allocations Bullet has made since Install.
  static std::uint64_t allocationCount();
};

}  // namespace engine
