#pragma once
#include <cstdint>
#include <functional>

namespace engine {

// Identity of an engine object. Never reused within a process, so it may key tweens and maps.
struct ObjectId {
  std::uint64_t value = 0;
  bool operator==(const ObjectId&) const = default;
  auto operator<=>(const ObjectId&) const = default;
  explicit operator bool() const { return value != 0; }
};

// Base of everything that lives in a scene (scene objects, components) and of assets.
// Each object owns a slot in a generational table so that handles (Ref<T>) read empty as soon
// as the object is destroyed, even before its memory is released.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId GetInstanceID() const { return {(static_cast<std::uint64_t>(generation_) << 32) | slot_}; }
  // False from the moment the object is marked destroyed.
  bool IsAlive() const;

  // Internal: the slot of this object in the handle table.
  std::uint32_t HandleSlot() const { return slot_; }
  std::uint32_t HandleGeneration() const { return generation_; }

 protected:
  // Makes every handle to this object read empty; the memory stays until the owner frees it.
  void MarkDestroyed();

 private:
  std::uint32_t slot_;
  std::uint32_t generation_;
};

namespace handles {
// The live object in `slot` if it still has `generation`, else nullptr.
Object* Resolve(std::uint32_t slot, std::uint32_t generation);
std::size_t LiveCount();
// Counts the objects marked destroyed or gone, from 1: a pointer resolved from a handle stays
// what the handle would resolve to while this is unchanged.
std::uint64_t Losses();
}  // namespace handles

}  // namespace engine

template <>
struct std::hash<engine::ObjectId> {
  std::size_t operator()(const engine::ObjectId& id) const noexcept { return std::hash<std::uint64_t>{}(id.value); }
};
