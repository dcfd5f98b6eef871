#include "platform/storage/SqliteMemory.h"

#include <sqlite3.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace engine::SqliteMemory {

namespace {
// Powers of two from 32 bytes to 64 KiB.
constexpr std::size_t kSmallestClass = 32;
constexpr std::size_t kClassCount = 12;
constexpr std::size_t kLargest = kSmallestClass << (kClassCount - 1);
constexpr std::size_t kLarge = kClassCount;  // the class of a block from the system heap alone

// Each block starts with a header that keeps what follows aligned as malloc aligns.
struct alignas(std::max_align_t) Header {
  std::size_t sizeClass;
  std::size_t capacity;
};

// Large blocks (a connection's page cache, the buffers of a checkpoint) come and go in a few
// sizes; this many of them are kept for reuse.
constexpr std::size_t kKeptLargeBlocks = 8;

struct FreeBlock {
  FreeBlock* next;
};

struct Blocks {
  std::mutex mutex;
  std::array<FreeBlock*, kClassCount> free{};
  FreeBlock* freeLarge = nullptr;
  std::size_t keptLarge = 0;
  std::atomic<std::size_t> systemBlocks{0};
};

Blocks& TheBlocks() {
  // Never destroyed: SQLite may free memory while the program's statics go away.
  static Blocks* const blocks = new Blocks;
  return *blocks;
}

std::size_t ClassOf(std::size_t size) {
  std::size_t sizeClass = 0;
  for (std::size_t capacity = kSmallestClass; capacity < size; capacity <<= 1) ++sizeClass;
  return sizeClass;
}

Header* HeaderOf(void* memory) { return static_cast<Header*>(memory) - 1; }

void* FromSystem(std::size_t sizeClass, std::size_t capacity) {
  auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + capacity));
  if (!header) return nullptr;
  TheBlocks().systemBlocks.fetch_add(1, std::memory_order_relaxed);
  header->sizeClass = sizeClass;
  header->capacity = capacity;
  return header + 1;
}

// A kept large block that holds `size` bytes without wasting more than half of itself.
void* ReuseLarge(Blocks& blocks, std::size_t size) {
  std::lock_guard lock(blocks.mutex);
  for (FreeBlock** link = &blocks.freeLarge; *link; link = &(*link)->next) {
    const std::size_t capacity = HeaderOf(*link)->capacity;
    if (capacity < size || capacity / 2 > size) continue;
    FreeBlock* block = *link;
    *link = block->next;
    --blocks.keptLarge;
    return block;
  }
  return nullptr;
}

void* Allocate(int requested) {
  const std::size_t size = requested > 0 ? static_cast<std::size_t>(requested) : 1;
  if (size > kLargest) {
    if (void* kept = ReuseLarge(TheBlocks(), size)) return kept;
    return FromSystem(kLarge, size);
  }
  const std::size_t sizeClass = ClassOf(size);
  Blocks& blocks = TheBlocks();
  {
    std::lock_guard lock(blocks.mutex);
    if (FreeBlock* block = blocks.free[sizeClass]) {
      blocks.free[sizeClass] = block->next;
      return block;
    }
  }
  return FromSystem(sizeClass, kSmallestClass << sizeClass);
}

void Free(void* memory) {
  if (!memory) return;
  Header* header = HeaderOf(memory);
  Blocks& blocks = TheBlocks();
  auto* block = static_cast<FreeBlock*>(memory);
  std::unique_lock lock(blocks.mutex);
  if (header->sizeClass != kLarge) {
    block->next = blocks.free[header->sizeClass];
    blocks.free[header->sizeClass] = block;
  } else if (blocks.keptLarge < kKeptLargeBlocks) {
    block->next = blocks.freeLarge;
    blocks.freeLarge = block;
    ++blocks.keptLarge;
  } else {
    lock.unlock();
    std::free(header);
  }
}

int Size(void* memory) { return memory ? static_cast<int>(HeaderOf(memory)->capacity) : 0; }

void* Reallocate(void* memory, int requested) {
  if (!memory) return Allocate(requested);
  const std::size_t capacity = HeaderOf(memory)->capacity;
  if (requested > 0 && static_cast<std::size_t>(requested) <= capacity) return memory;
  void* larger = Allocate(requested);
  if (!larger) return nullptr;
  std::memcpy(larger, memory, capacity);
  Free(memory);
  return larger;
}

int Roundup(int requested) {
  const std::size_t size = requested > 0 ? static_cast<std::size_t>(requested) : 1;
  if (size > kLargest) return (requested + 7) & ~7;
  return static_cast<int>(kSmallestClass << ClassOf(size));
}

int Init(void*) { return SQLITE_OK; }
void Shutdown(void*) {}
}  // namespace

bool Install() {
  static const bool installed = [] {
    static const sqlite3_mem_methods methods{Allocate, Free, Reallocate, Size, Roundup, Init, Shutdown, nullptr};
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
  }();
  return installed;
}

std::size_t SystemBlocks() { return TheBlocks().systemBlocks.load(std::memory_order_relaxed); }

}  // namespace engine::SqliteMemory
