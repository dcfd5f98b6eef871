#pragma once
#include <string_view>

namespace KORVEL {

// Keys of the key-value store.
struct PlayerPrefsKey {
  PlayerPrefsKey() = delete;

  static constexpr std::string_view GamePlayCount = "GamePlayCount";
  static constexpr std::string_view LevelIndex = "LevelIndex";
  static constexpr std::string_view Coins = "Coins";
  static constexpr std::string_view Attempts = "Attempts";
  static constexpr std::string_view Money = "Money";
  static constexpr std::string_view UpgradeLock = "UpgradeLock";
  static constexpr std::string_view Cannon = "Cannon";
  static constexpr std::string_view Ufo = "Ufo";
  static constexpr std::string_view IsFirstTime = "IsFirstTime";
  // How far the first play's guide has come (0 at the shelf .. 3 done).
  static constexpr std::string_view HintStep = "HintStep";
};

}  // namespace KORVEL
