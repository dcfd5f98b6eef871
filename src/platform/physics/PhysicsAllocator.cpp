#include "platform/physics/PhysicsAllocator.h"

#include <LinearMath/btAlignedAllocator.h>
#include <sanitizer/asan_interface.h>

#include <array>
#include <atomic>
#include <mutex>
#include <new>

namespace engine {

namespace {

// Every block starts with a header that names its size class, since Bullet's free function gets
// no size; the header keeps the block behind it aligned like one from operator new.
constexpr std::size_t kHeader = alignof(std::max_align_t);
constexpr std::uint32_t kUnpooled = ~std::uint32_t{0};
constexpr std::size_t kChunkBytes = 16 * 1024;

constexpr std::array<std::size_t, 20> kClassSizes{16,  32,  48,  64,  80,  96,   128,  160,  192,  256,
                                                  320, 384, 512, 640, 768, 1024, 1280, 1536, 1792, 2048};
static_assert(kClassSizes.back() == PhysicsAllocator::kLargestPooled);

constexpr std::size_t kGranule = 16;
static_assert(kClassSizes.front() == kGranule);

// The class of a request, by its size in granules rounded up.
constexpr auto kClassOfGranules = [] {
  std::array<std::uint8_t, PhysicsAllocator::kLargestPooled / kGranule + 1> table{};
  std::size_t sizeClass = 0;
  for (std::size_t granules = 0; granules < table.size(); ++granules) {
    while (kClassSizes[sizeClass] < granules * kGranule) ++sizeClass;
    table[granules] = static_cast<std::uint8_t>(sizeClass);
  }
  return table;
}();

struct Header {
  std::uint32_t sizeClass;
};
static_assert(sizeof(Header) <= kHeader);

struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  std::mutex mutex;
  FreeBlock* free = nullptr;
  void* chunks = nullptr;  // the newest chunk; each chunk starts with the one before it
};

constinit std::atomic<std::uint64_t> systemAllocations{0};
constinit std::array<SizeClass, kClassSizes.size()> classes{};

void* FromSystem(std::size_t bytes) {
  systemAllocations.fetch_add(1, std::memory_order_relaxed);
  return ::operator new(bytes);
}

std::byte* Payload(void* block) { return static_cast<std::byte*>(block) + kHeader; }
Header& HeaderOf(void* payload) { return *reinterpret_cast<Header*>(static_cast<std::byte*>(payload) - kHeader); }

// A block waiting in its pool is off limits to the address sanitizer, so that it still catches
// Bullet touching memory it gave back. Without the sanitizer these do nothing.
void Release(FreeBlock* block, std::size_t sizeClass) {
  ASAN_POISON_MEMORY_REGION(block, kClassSizes[sizeClass]);
  (void)block, (void)sizeClass;
}
void Claim(FreeBlock* block, std::size_t sizeClass) {
  ASAN_UNPOISON_MEMORY_REGION(block, kClassSizes[sizeClass]);
  (void)block, (void)sizeClass;
}

// Carves a fresh chunk into blocks of the class; the caller holds the class's lock. The chunks stay
// linked from the class, so that leak checkers see them as held for good.
FreeBlock* Refill(std::size_t sizeClass) {
  const std::size_t stride = kHeader + kClassSizes[sizeClass];
  const std::size_t count = (kChunkBytes - kHeader) / stride;
  auto* start = static_cast<std::byte*>(FromSystem(kHeader + stride * count));
  *reinterpret_cast<void**>(start) = classes[sizeClass].chunks;
  classes[sizeClass].chunks = start;
  std::byte* chunk = start + kHeader;
  FreeBlock* head = nullptr;
  for (std::size_t i = count; i-- > 0;) {
    std::byte* block = chunk + i * stride;
    reinterpret_cast<Header*>(block)->sizeClass = static_cast<std::uint32_t>(sizeClass);
    auto* freeBlock = reinterpret_cast<FreeBlock*>(Payload(block));
    freeBlock->next = head;
    Release(freeBlock, sizeClass);
    head = freeBlock;
  }
  return head;
}

void* BulletAllocate(std::size_t size) { return PhysicsAllocator::Allocate(size); }
void BulletFree(void* block) { PhysicsAllocator::Free(block); }

}  // namespace

void* PhysicsAllocator::Allocate(std::size_t size) {
  if (size > kLargestPooled) {
    void* block = FromSystem(kHeader + size);
    reinterpret_cast<Header*>(block)->sizeClass = kUnpooled;
    return Payload(block);
  }
  const std::size_t sizeClass = kClassOfGranules[(size + kGranule - 1) / kGranule];
  SizeClass& pool = classes[sizeClass];
  const std::lock_guard lock(pool.mutex);
  if (!pool.free) pool.free = Refill(sizeClass);
  FreeBlock* block = pool.free;
  Claim(block, sizeClass);
  pool.free = block->next;
  return block;
}

void PhysicsAllocator::Free(void* block) {
  if (!block) return;
  const std::uint32_t sizeClass = HeaderOf(block).sizeClass;
  if (sizeClass == kUnpooled) {
    ::operator delete(static_cast<std::byte*>(block) - kHeader);
    return;
  }
  SizeClass& pool = classes[sizeClass];
  auto* freeBlock = static_cast<FreeBlock*>(block);
  const std::lock_guard lock(pool.mutex);
  freeBlock->next = pool.free;
  Release(freeBlock, sizeClass);
  pool.free = freeBlock;
}

// Bullet's default aligned allocator over-allocates through the unaligned one, so routing the
// unaligned pair covers every allocation.
void PhysicsAllocator::Install() {
  static const bool installed = [] {
    btAlignedAllocSetCustom(BulletAllocate, BulletFree);
    return true;
  }();
  (void)installed;
}

std::uint64_t PhysicsAllocator::allocationCount() { return systemAllocations.load(std::memory_order_relaxed); }

}  // namespace engine
