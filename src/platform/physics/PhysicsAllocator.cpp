#include "platform/physics/PhysicsAllocator.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstddef>
#include <new>

namespace engine {

namespace {
std::atomic<std::uint64_t> allocations{0};

void* Allocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return ::operator new(size);
}

void Free(void* memory) { ::operator delete(memory); }
}  // namespace

// Bullet's default aligned allocator over-allocates through the unaligned one, so routing the
// unaligned pair covers every allocation.
void PhysicsAllocator::Install() {
  static const bool installed = [] {
    btAlignedAllocSetCustom(Allocate, Free);
    return true;
  }();
  (void)installed;
}

std::uint64_t PhysicsAllocator::allocationCount() { return allocations.load(std::memory_order_relaxed); }

}  // namespace engine
