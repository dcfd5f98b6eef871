/*
 * Keeps the table that tells whether a handle still points to a living object. Construction claims
 * a slot, reusing freed ones first, and the object remembers its slot and generation as its
 * identity. MarkDestroyed hides the object from Resolve at once, while the destructor alone gives
 * the slot back.
 */
#include "platform/core/Object.h"

#include <cassert>
#include <vector>

namespace engine {

namespace {
struct Slot {
  Object* object = nullptr;
  // Starts at 1, and skips 0 when it wraps, so a handle with generation 0 resolves to nothing.
  std::uint32_t generation = 1;
  bool alive = false;
};

struct HandleTable {
  std::vector<Slot> slots;
  std::vector<std::uint32_t> free;
  std::size_t live = 0;
  std::uint64_t losses = 1;
};

// Never destroyed: objects that other statics hold (the asset cache's) leave it while the
// program exits, after a table of static storage would already be gone.
HandleTable& Table() {
  static HandleTable* const table = new HandleTable;
  return *table;
}
}  // namespace

Object::Object() {
  HandleTable& table = Table();
  if (table.free.empty()) {
    slot_ = static_cast<std::uint32_t>(table.slots.size());
    table.slots.push_back({});
  } else {
    slot_ = table.free.back();
    table.free.pop_back();
  }
  Slot& slot = table.slots[slot_];
  slot.object = this;
  slot.alive = true;
  generation_ = slot.generation;
  ++table.live;
}

Object::~Object() {
  HandleTable& table = Table();
  Slot& slot = table.slots[slot_];
  assert(slot.object == this);
  slot.object = nullptr;
  slot.alive = false;
  ++table.losses;
  // Makes old handles stale before reuse: after slot 5 goes from generation 1 to 2, handle (5, 1)
  // reads empty even with a new object there.
  ++slot.generation;
  if (slot.generation == 0) slot.generation = 1;
  table.free.push_back(slot_);
  --table.live;
}

bool Object::IsAlive() const { return Table().slots[slot_].alive; }

void Object::MarkDestroyed() {
  HandleTable& table = Table();
  table.slots[slot_].alive = false;
  ++table.losses;
}

namespace handles {
Object* Resolve(std::uint32_t slot, std::uint32_t generation) {
  HandleTable& table = Table();
  if (slot >= table.slots.size()) return nullptr;
  const Slot& entry = table.slots[slot];
  return entry.alive && entry.generation == generation ? entry.object : nullptr;
}

// Includes objects marked destroyed whose destructor has not run yet.
std::size_t LiveCount() { return Table().live; }

std::uint64_t Losses() { return Table().losses; }
}  // namespace handles

}  // namespace engine
