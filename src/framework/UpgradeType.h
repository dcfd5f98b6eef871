#pragma once
#include <array>
#include <utility>

namespace engine::reflect {
template <class E>
struct EnumNames;
}  // namespace engine::reflect

// What an upgradable station's level changes on the player's pusher.
enum class UpgradeType : int {
  PusherDistance = 0,
  PusherWidth = 1,
};

template <>
struct engine::reflect::EnumNames<UpgradeType> {
  static constexpr std::array<std::pair<const char*, UpgradeType>, 2> values{{
      {"PusherDistance", UpgradeType::PusherDistance},
      {"PusherWidth", UpgradeType::PusherWidth},
  }};
};
