/*
 * Does the arithmetic of paying in steps and checks record names, in free functions that keep no
 * state: the step counters and the warned flag belong to the caller and come in by reference.
 */
#include "economy/PayPad.h"

#include <algorithm>
#include <array>

#include "framework/PlayerPrefsKey.h"
#include "framework/SaveSystem.h"
#include "platform/core/Log.h"
#include "platform/storage/Prefs.h"

namespace PayPad {

// With a step of 3, a wallet of 2 and a price of 10 this gives 2; a negative wallet gives 0.
int StepAmount(int step, int money, int price) { return std::max(0, std::min({step, money, price})); }

void Advance(int& frameCount, int& moneyDeductor) {
  ++frameCount;
  if (frameCount >= kStepsPerSize) {
    frameCount = 0;
    ++moneyDeductor;
  }
}

float Fill(int totalPrice, int price, std::string_view kind, std::string_view name, bool& warned) {
  if (totalPrice <= 0) {
    if (!warned) {
      engine::Log::Warning(std::string(kind) + " " + std::string(name) + " has a total price of " + std::to_string(totalPrice) +
                           "; its ring shows full.");
      warned = true;
    }
    return 1.0f;
  }
  // Subtracting as doubles cannot overflow. A total of 100 with 25 left gives 0.75, and a price
  // above the total clamps to 0.
  const double paid = static_cast<double>(totalPrice) - static_cast<double>(price);
  return static_cast<float>(std::clamp(paid / static_cast<double>(totalPrice), 0.0, 1.0));
}

bool IsNameOfAnotherOwner(std::string_view name) {
  using KORVEL::PlayerPrefsKey;
  static constexpr std::array<std::string_view, 10> kTaken = {
      PlayerPrefsKey::GamePlayCount, PlayerPrefsKey::LevelIndex, PlayerPrefsKey::Coins,
      PlayerPrefsKey::Attempts,      PlayerPrefsKey::Money,      PlayerPrefsKey::UpgradeLock,
      PlayerPrefsKey::Cannon,        PlayerPrefsKey::Ufo,        PlayerPrefsKey::IsFirstTime,
      "UpgradeData"};
  if (std::find(kTaken.begin(), kTaken.end(), name) != kTaken.end()) return true;
  for (const auto& [station, value] : engine::reflect::EnumNames<KORVEL::FileName>::values)
    if (name == station) return true;
  for (std::string_view settings : {"Sound", "Vibrate"})
    if (name == settings) return true;
  // Also refuses a name not listed above that already has a stored value, so the answer can change
  // as keys are written.
  return engine::Prefs::HasKey(name);
}

}  // namespace PayPad
