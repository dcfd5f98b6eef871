#pragma once
#include <string_view>

namespace KORVEL {

// Flags in the key-value store: written as 1 or 0, read as true exactly when the stored
// integer is 1; an absent key gives the caller's default.
class BoolPrefs {
 public:
  BoolPrefs() = delete;
  static bool Get(std::string_view key, bool defaultValue);
  static void Set(std::string_view key, bool value);
};

}  // namespace KORVEL
