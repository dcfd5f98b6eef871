#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Named 32-bit integers, floats and strings kept in one SQLite file (write-ahead journal, so
// every write is committed on its own and survives a crash of the game). A value is read back
// only as the kind it was stored with: reading it as another kind gives the caller's default.
// A file that is not a sound store is moved aside, with a warning, and a fresh store begun. A
// store file (or its journal) that is a symbolic link is left alone, with a warning, and the
// values are kept in memory for the session: the game never writes where a link points.
// One thread at a time; `Prefs` is the shared, locked front.
class KeyValueStore {
 public:
  KeyValueStore();
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // Opens or creates the store at `path` (and its folder), closing any store open before. A
  // failure that is not damage is tried again a few times, a few milliseconds apart. False when
  // none could be opened (logged): writes are then kept in memory, and Save tries again.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const;
  // The file of the open store; ":memory:" for a store kept in memory, empty when closed.
  const std::string& Path() const;

  int GetInt(std::string_view key, int defaultValue = 0) const;
  void SetInt(std::string_view key, int value);
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  void SetFloat(std::string_view key, float value);
  // Strings hold names and short texts; a longer one is refused with a warning (not stored, or
  // read as the default) rather than grown into memory.
  static constexpr std::size_t kMaxStringBytes = 64 * 1024;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  void SetString(std::string_view key, std::string_view value);
  // True for a stored key of any kind.
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Moves the journal into the main file and syncs it; writes are already durable without it.
  // Opens the store first if it could not be opened before, and writes what the disk refused
  // earlier: a refused write is kept (and read back) until the store takes it, and is also
  // written again before the next write. Each time saving starts to fail, SaveHealth is told.
  bool Save();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
