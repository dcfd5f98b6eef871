/*
 * Gathers the preference keys as constants, so that code writing a value and code reading it share
 * one spelling.
 */
#pragma once
#include <string_view>

namespace KORVEL {

// Keys of the key-value store.
struct PlayerPrefsKey {
  PlayerPrefsKey() = delete;

  static constexpr std::string_view GamePlayCount = "GamePlayCount";
  // Zero-based, with 0 as the default when nothing is stored.
  static constexpr std::string_view LevelIndex = "LevelIndex";
  static constexpr std::string_view Coins = "Coins";
  static constexpr std::string_view Attempts = "Attempts";
  // Deleted at every level restart, unlike LevelIndex.
  static constexpr std::string_view Money = "Money";
  static constexpr std::string_view UpgradeLock = "UpgradeLock";
  static constexpr std::string_view Cannon = "Cannon";
  static constexpr std::string_view Ufo = "Ufo";
  static constexpr std::string_view IsFirstTime = "IsFirstTime";
};

}  // namespace KORVEL
