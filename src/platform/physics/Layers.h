#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The 32 layers a scene object can sit on, and their names in one table. Layers 0, 1, 2, 4 and 5
// are built in and named from the start; the game names the layers it uses when it starts
// (SetName), before any scene loads. A layer without a name is free.
struct Layers {
  Layers() = delete;

  static constexpr int kCount = 32;
  static constexpr int Default = 0;
  static constexpr int TransparentFX = 1;
  static constexpr int IgnoreRaycast = 2;
  static constexpr int Water = 4;
  static constexpr int UI = 5;

  static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
  static constexpr std::uint32_t Bit(int layer) { return 1u << static_cast<unsigned>(layer); }
  static constexpr bool IsValid(int layer) { return layer >= 0 && layer < kCount; }
  static constexpr bool IsBuiltIn(int layer) {
    return layer == Default || layer == TransparentFX || layer == IgnoreRaycast || layer == Water || layer == UI;
  }

  // "" for a free layer or a number outside 0..31.
  static std::string_view LayerToName(int layer);
  // -1 when no layer has that name (an empty name matches none).
  static int NameToLayer(std::string_view name);
  // The mask of the named layers; names no layer has add nothing.
  static std::uint32_t GetMask(std::initializer_list<std::string_view> names);

  // Names a layer that is not built in, replacing a name it had. Nothing changes, and `why` (when
  // given) says what stands in the way, for a number outside 0..31, a built-in layer, an empty
  // name or a name another layer has.
  static bool SetName(int layer, std::string_view name, std::string* why = nullptr);
  // The built-in names alone again: every other layer is free.
  static void ClearNames();
};

}  // namespace engine
