/*
 * Routes the heap traffic of Recast and Detour through one allocate and free pair that counts
 * blocks as it goes. The counters are process-wide atomics, so the figures cover both libraries
 * together.
 */
#include "platform/nav/NavMemory.h"

#include <DetourAlloc.h>
#include <RecastAlloc.h>

#include <atomic>
#include <new>

namespace engine {

namespace {
std::atomic<std::uint64_t> allocations{0};
std::atomic<std::int64_t> live{0};

void* Allocate(std::size_t size) {
  // A failed request returns null rather than throwing, and then neither counter moves.
  void* memory = ::operator new(size == 0 ? 1 : size, std::nothrow);
  if (memory) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    live.fetch_add(1, std::memory_order_relaxed);
  }
  return memory;
}

void Free(void* memory) {
  if (!memory) return;
  live.fetch_sub(1, std::memory_order_relaxed);
  ::operator delete(memory);
}

void* RecastAllocate(std::size_t size, rcAllocHint) { return Allocate(size); }
void* DetourAllocate(std::size_t size, dtAllocHint) { return Allocate(size); }
}  // namespace

void NavMemory::Install() {
  // The static initialiser runs once, even with concurrent callers. A block taken before the hooks
  // are in would lower the live count when freed without ever having raised it.
  static const bool installed = [] {
    rcAllocSetCustom(RecastAllocate, Free);
    dtAllocSetCustom(DetourAllocate, Free);
    return true;
  }();
  (void)installed;
}

std::uint64_t NavMemory::allocationCount() { return allocations.load(std::memory_order_relaxed); }

std::int64_t NavMemory::liveBlocks() { return live.load(std::memory_order_relaxed); }

}  // namespace engine
