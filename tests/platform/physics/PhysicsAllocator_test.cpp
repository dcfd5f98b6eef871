/*
 * Tests the allocator's contract from the outside: blocks are aligned and hold their full size,
 * small ones are reused from a pool, and big ones go to the system each time. The allocation count
 * tells the two paths apart, since it rises for a big block and stays still when a pooled one is
 * reused. The state is static and outlives each test, so counts are compared with a value read
 * just before and not with fixed numbers.
 */
#include "platform/physics/PhysicsAllocator.h"

#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

using engine::PhysicsAllocator;

namespace {

// One byte past the pooled range, the smallest size that goes to the system.
constexpr std::size_t kBig = PhysicsAllocator::kLargestPooled + 1;

bool AlignedForAnyScalar(const void* block) {
  return reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t) == 0;
}

// Two blocks of one size live side by side: each keeps every byte written to it.
TEST(PhysicsAllocatorTest, BlocksHoldTheirWholeSizeAndAreAligned) {
  // The sizes sit on both sides of 16 and of the pool's limit, where rounding to a size class
  // would go wrong first.
  const std::size_t sizes[] = {1, 15, 16, 17, 100, 1000, PhysicsAllocator::kLargestPooled, kBig, 100000};
  for (const std::size_t size : sizes) {
    SCOPED_TRACE(size);
    auto* first = static_cast<unsigned char*>(PhysicsAllocator::Allocate(size));
    auto* second = static_cast<unsigned char*>(PhysicsAllocator::Allocate(size));
    EXPECT_TRUE(AlignedForAnyScalar(first));
    EXPECT_TRUE(AlignedForAnyScalar(second));
    // Both blocks are filled before either is checked, so an overlap would show as the second
    // pattern inside the first block.
    std::memset(first, 0xA5, size);
    std::memset(second, 0x5A, size);
    EXPECT_TRUE(std::all_of(first, first + size, [](unsigned char byte) { return byte == 0xA5; }));
    EXPECT_TRUE(std::all_of(second, second + size, [](unsigned char byte) { return byte == 0x5A; }));
    PhysicsAllocator::Free(first);
    PhysicsAllocator::Free(second);
  }
}

TEST(PhysicsAllocatorTest, FreedSmallBlocksAreHandedOutAgainWithoutTheSystem) {
  const std::size_t sizes[] = {8, 48, 300, PhysicsAllocator::kLargestPooled};
  for (const std::size_t size : sizes) {
    SCOPED_TRACE(size);
    void* block = PhysicsAllocator::Allocate(size);
    PhysicsAllocator::Free(block);
    // The block freed last is the first to come back for the same size.
    EXPECT_EQ(PhysicsAllocator::Allocate(size), block);
    PhysicsAllocator::Free(block);

    // A peak of many blocks is served again from what the first peak left.
    std::vector<void*> blocks(500);
    for (void*& b : blocks) b = PhysicsAllocator::Allocate(size);
    for (void* b : blocks) PhysicsAllocator::Free(b);
    // Read after the first peak is freed, so the second peak of 500 must be served without raising
    // it.
    const std::uint64_t before = PhysicsAllocator::allocationCount();
    for (void*& b : blocks) b = PhysicsAllocator::Allocate(size);
    EXPECT_EQ(PhysicsAllocator::allocationCount(), before);
    // Sorting brings equal addresses next to each other, where adjacent_find sees them.
    std::sort(blocks.begin(), blocks.end());
    EXPECT_EQ(std::adjacent_find(blocks.begin(), blocks.end()), blocks.end()) << "a block was handed out twice";
    for (void* b : blocks) PhysicsAllocator::Free(b);
  }
}

TEST(PhysicsAllocatorTest, BigBlocksGoToTheSystemEachTime) {
  for (int i = 0; i < 3; ++i) {
    const std::uint64_t before = PhysicsAllocator::allocationCount();
    void* block = PhysicsAllocator::Allocate(kBig);
    EXPECT_EQ(PhysicsAllocator::allocationCount(), before + 1);
    PhysicsAllocator::Free(block);
  }
  PhysicsAllocator::Free(nullptr);
}

#if defined(__SANITIZE_ADDRESS__)
// Bullet touching a block it gave back is caught by the sanitizer, as with the system's blocks.
TEST(PhysicsAllocatorTest, BlocksWaitingInThePoolAreOffLimitsToTheSanitizer) {
  auto* block = static_cast<unsigned char*>(PhysicsAllocator::Allocate(100));
  EXPECT_EQ(__asan_region_is_poisoned(block, 100), nullptr);
  PhysicsAllocator::Free(block);
  EXPECT_TRUE(__asan_address_is_poisoned(block));
  EXPECT_TRUE(__asan_address_is_poisoned(block + 99));
  EXPECT_EQ(PhysicsAllocator::Allocate(100), block);
  EXPECT_EQ(__asan_region_is_poisoned(block, 100), nullptr);
  PhysicsAllocator::Free(block);
}
#endif

// Threads that allocate and free at once never share a block: each stamps its blocks and finds
// its stamp intact before freeing them.
TEST(PhysicsAllocatorTest, ThreadsNeverGetTheSameBlock) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 200;
  constexpr int kBlocks = 64;
  // Each thread writes only its own element, so no lock is needed, and the counts are read after
  // the joins.
  std::vector<int> faults(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &faults] {
      std::vector<std::uint32_t*> blocks(kBlocks);
      for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kBlocks; ++i) {
          // Sizes run from 16 to 128 bytes in steps of 16, so each round holds eight blocks of
          // each size at once.
          blocks[i] = static_cast<std::uint32_t*>(PhysicsAllocator::Allocate(16 * (1 + i % 8)));
          *blocks[i] = static_cast<std::uint32_t>(t * 1000000 + round * 100 + i);
        }
        for (int i = 0; i < kBlocks; ++i) {
          // Stamps are unique: i stays below 100 and round * 100 + i below 1000000. Thread 2,
          // round 3, block 5 gives 2000305.
          if (*blocks[i] != static_cast<std::uint32_t>(t * 1000000 + round * 100 + i)) ++faults[t];
          PhysicsAllocator::Free(blocks[i]);
        }
      }
    });
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[t], 0) << "thread " << t;
}

}  // namespace
