/*
 * Looks layers up by number or name in one fixed table. A name's position in the table is its
 * layer number, so moving an entry changes the mask bit it stands for.
 */
#include "platform/physics/Layers.h"

#include <array>

namespace engine {

namespace {
constexpr std::array<std::string_view, Layers::kCount> kNames = {
    "Default",
    "TransparentFX",
    "Ignore Raycast",
    "",
    "Water",
    "UI",
    "",
    "",
    "Enemy",
    "Ragdoll",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};
}  // namespace

std::string_view Layers::LayerToName(int layer) {
  return IsValid(layer) ? kNames[static_cast<std::size_t>(layer)] : std::string_view{};
}

int Layers::NameToLayer(std::string_view name) {
  // Free slots hold empty strings, so without this test an empty name would match the first of
  // them, layer 3.
  if (name.empty()) return -1;
  for (int layer = 0; layer < kCount; ++layer)
    if (kNames[static_cast<std::size_t>(layer)] == name) return layer;
  return -1;
}

std::uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
  std::uint32_t mask = 0;
  // {"Water", "Enemy"} finds layers 4 and 8, giving 0x10 | 0x100 = 0x110; a repeated name sets the
  // same bit again.
  for (std::string_view name : names)
    if (const int layer = NameToLayer(name); layer >= 0) mask |= Bit(layer);
  return mask;
}

}  // namespace engine
