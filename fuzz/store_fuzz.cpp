// Any bytes, opened as the key-value store file of the data folder, then read and written
// as the game does. A damaged file must be set aside for a fresh store, never crash the game.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzFolders.h"
#include "platform/core/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/Prefs.h"

namespace {

// Keys the game stores, of each kind, and one it never wrote.
constexpr std::array<std::string_view, 8> kKeys{"LevelIndex",  "Money",   "GamePlayCount", "Attempts",
                                                "IsFirstTime", "Cannon0", "UpgradeLock",   "Unknown"};

std::optional<fuzz::ScratchFolder> folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A damaged store is set aside with a warning: one per input.
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  folder.emplace();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = folder->Hold(engine::Prefs::kFileName, fuzz::Bytes(data, size));
  engine::KeyValueStore store;
  if (!store.Open(path)) return 0;
  for (const std::string_view key : kKeys) {
    (void)store.GetInt(key, 1);
    (void)store.GetFloat(key, 1.0f);
    (void)store.GetString(key, "x");
    (void)store.HasKey(key);
  }
  store.SetInt("LevelIndex", 2);
  store.SetFloat("UpgradeLock", 0.5f);
  store.SetString("Cannon0", "{}");
  store.DeleteKey("Money");
  (void)store.Save();
  return 0;
}
