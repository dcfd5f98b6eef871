#pragma once
#include <string>
#include <string_view>

namespace engine {

// The game's one process-wide key-value store, at DataFolder::Path()/prefs.sqlite3, opened on
// first use. Safe to call from any thread. When no store can be opened, reads give the defaults
// and writes are dropped (the failure is logged once per opening).
class Prefs {
 public:
  static constexpr const char* kFileName = "prefs.sqlite3";

  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static bool Save();

  // Closes the store and opens it again in the current data folder.
  static void Reopen();
  // Closes the store; the next call opens it again, in the data folder current then.
  static void Close();
};

}  // namespace engine
