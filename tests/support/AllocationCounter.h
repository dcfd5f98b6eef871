#pragma once
// Counts the allocations a piece of a test makes. Include it in exactly one file of a test
// program: it replaces the program's global allocation functions, single and array, plain and
// over-aligned (scene objects and body records are over-aligned, and Bullet's memory comes through
// the plain form). Under the address sanitizer, which owns those functions, nothing is counted and
// kAllocationsCounted is false.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace test_support {

inline bool countingAllocations = false;
inline long countedAllocations = 0;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAllocationsCounted = false;
#else
constexpr bool kAllocationsCounted = true;
#endif

// The allocations `work` makes.
template <class Work>
long AllocationsDuring(Work&& work) {
  countedAllocations = 0;
  countingAllocations = true;
  work();
  countingAllocations = false;
  return countedAllocations;
}

namespace detail {
inline void* CountedAllocation(std::size_t size, std::size_t alignment) {
  if (countingAllocations) ++countedAllocations;
  if (size == 0) size = 1;
  void* memory = alignment > alignof(std::max_align_t)
                     ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                     : std::malloc(size);
  if (!memory) throw std::bad_alloc();
  return memory;
}
}  // namespace detail

}  // namespace test_support

#if !defined(__SANITIZE_ADDRESS__)
// These replace the global operators, so the pairing gcc checks for is the one defined here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  return test_support::detail::CountedAllocation(size, alignof(std::max_align_t));
}
void* operator new[](std::size_t size) {
  return test_support::detail::CountedAllocation(size, alignof(std::max_align_t));
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return test_support::detail::CountedAllocation(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return test_support::detail::CountedAllocation(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#endif
