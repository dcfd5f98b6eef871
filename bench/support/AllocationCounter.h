#pragma once
#include <cstdint>

// Counts every allocation through the global operator new of the benchmark program, so a
// benchmark can report how many allocations a piece of steady play makes.
namespace allocation_counter {
std::uint64_t Count();
}  // namespace allocation_counter
