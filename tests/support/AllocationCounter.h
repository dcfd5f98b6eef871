#pragma once
// Counts the allocations a piece of a test makes, through the global allocation functions that
// every test program has in place of the standard ones (AllocationCounter.cpp): single and array,
// plain and over-aligned (scene objects and body records are over-aligned, and Bullet's memory
// comes through the plain form). Under the address sanitizer, which owns those functions, nothing
// is counted and kAllocationsCounted is false.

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
