#pragma once
#include <cstddef>
#include <cstdint>

namespace engine {

// Bullet's memory. Small blocks come from recycling pools, one per size class, which take memory
// from the global operator new in chunks and never hand it back while the program runs; a block
// Bullet frees waits in its class for the next request of that size. Big blocks go straight to
// the global operator new and delete. A program that replaces them (like the allocation-counting
// benchmarks) sees the chunks and the big blocks, and so does the count here.
class PhysicsAllocator {
 public:
  PhysicsAllocator() = delete;

  // Routes Bullet's allocator; idempotent. The physics world calls it before creating anything,
  // and a program that uses Bullet directly calls it before its first Bullet object.
  static void Install();
  // Allocations that reached the global operator new since the program started: pool chunks and
  // big blocks.
  static std::uint64_t allocationCount();

  // What Bullet is routed to; safe from any thread. Blocks are aligned for any scalar type.
  static void* Allocate(std::size_t size);
  static void Free(void* block);
  // Requests up to this size are served from the pools.
  static constexpr std::size_t kLargestPooled = 2048;
};

}  // namespace engine
