#pragma once

namespace engine::reflect {
template <class T>
class TypeBuilder;
}  // namespace engine::reflect

// An unlockable zone's saved record: what is still to pay and whether the zone is open.
struct UnlockableData {
  int price = 0;
  bool isUnlock = false;

  static void Describe(engine::reflect::TypeBuilder<UnlockableData>& type);
  bool operator==(const UnlockableData&) const = default;
};
