#pragma once
// Counts the allocations a piece of a test makes. Include it in exactly one file of a test
// program: it replaces the program's global allocation functions. Under the address sanitizer,
// which owns those functions, nothing is counted and kAllocationsCounted is false.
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

}  // namespace test_support

#if !defined(__SANITIZE_ADDRESS__)
// These replace the global operators, so the pairing gcc checks for is the one defined here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (test_support::countingAllocations) ++test_support::countedAllocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif
