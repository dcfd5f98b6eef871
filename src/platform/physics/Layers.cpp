/*
 * Keeps one table of layer names for the whole process, seeded with the built-in ones, and answers
 * lookups in both directions from it. SetName refuses a name another layer has, so NameToLayer can
 * stop at its first match. The table has no lock, so naming must be over before other threads read
 * it.
 */
#include "platform/physics/Layers.h"

#include <fmt/format.h>

#include <array>

namespace engine {

namespace {

constexpr std::array<std::string_view, Layers::kCount> kBuiltInNames = [] {
  std::array<std::string_view, Layers::kCount> names{};
  names[Layers::Default] = "Default";
  names[Layers::TransparentFX] = "TransparentFX";
  names[Layers::IgnoreRaycast] = "Ignore Raycast";
  names[Layers::Water] = "Water";
  names[Layers::UI] = "UI";
  return names;
}();

using NameTable = std::array<std::string, Layers::kCount>;

NameTable BuiltInTable() {
  NameTable names;
  for (std::size_t layer = 0; layer < names.size(); ++layer) names[layer] = kBuiltInNames[layer];
  return names;
}

// Written while the game starts, read from then on.
NameTable& Names() {
  // Built on first use, so callers do not depend on the order of static initialisation.
  static NameTable names = BuiltInTable();
  return names;
}

}  // namespace

std::string_view Layers::LayerToName(int layer) {
  // The view points into the table, so it should not be kept across a SetName of this layer or a
  // ClearNames.
  return IsValid(layer) ? std::string_view(Names()[static_cast<std::size_t>(layer)]) : std::string_view{};
}

int Layers::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  const NameTable& names = Names();
  for (int layer = 0; layer < kCount; ++layer)
    if (names[static_cast<std::size_t>(layer)] == name) return layer;
  return -1;
}

std::uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
  std::uint32_t mask = 0;
  // "Water" and "UI" give bits 4 and 5, a mask of 0x30. The check on -1 keeps an unknown name from
  // reaching the shift.
  for (std::string_view name : names)
    if (const int layer = NameToLayer(name); layer >= 0) mask |= Bit(layer);
  return mask;
}

bool Layers::SetName(int layer, std::string_view name, std::string* why) {
  const auto refuse = [why](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  if (!IsValid(layer)) return refuse(fmt::format("there is no layer {}; layers are 0 to {}", layer, kCount - 1));
  if (IsBuiltIn(layer)) return refuse(fmt::format("layer {} is built in as \"{}\"", layer, LayerToName(layer)));
  if (name.empty()) return refuse("a layer's name cannot be empty");
  // A layer may be given the name it already has; only another layer's claim refuses it.
  if (const int named = NameToLayer(name); named >= 0 && named != layer)
    return refuse(fmt::format("\"{}\" already names layer {}", name, named));
  Names()[static_cast<std::size_t>(layer)] = name;
  return true;
}

void Layers::ClearNames() { Names() = BuiltInTable(); }

}  // namespace engine
