#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/reflect/Type.h"

namespace KORVEL {

enum class SaveMode : int {
  Binary = 0,
  JSON = 1,
};

// The upgradable stations' record files: the file name is the enumerator's name.
enum class FileName : int {
  PusherLength = 0,
  PusherDistance = 1,
  Cannon = 2,
  Ufo = 3,
};

// The enumerator's name ("PusherLength"); the number for a value without a name.
std::string ToString(FileName fileName);

// Record files in the save folder: JSON text in "<name>.txt", the binary form in "<name>.fun".
//
// Every write replaces its file atomically, so a crash leaves the old record or the new one.
// A missing file loads as false with no message: it is the owner's first run. A file that cannot
// be read as its record also loads as false, and is first renamed aside (with a warning naming
// both files) so that the owner's write of its defaults never destroys what was there. A name
// that is not a plain file name is refused with an error, so no record reaches outside the folder.
// Links are never followed: a save folder that is a link is neither read, written nor cleared,
// and a record that is a link loads as false and is replaced by the owner's next write (the link,
// not its target), each with a warning.
class SaveSystem {
 public:
  SaveSystem() = delete;

  static constexpr std::size_t kMaxFileNameLength = 100;
  // Records are a few kilobytes at most; a larger file is damage, not progress.
  static constexpr std::size_t kMaxRecordBytes = 1024 * 1024;

  // The data folder followed directly by "/Saves/"; it follows the data folder when that moves.
  static std::string SAVE_FOLDER();

  // Creates the save folder when it is missing and chooses the mode of SaveData and LoadData.
  static void Init(SaveMode mode);

  template <class T>
  static void SaveAsJSON(const T& dataObj, std::string_view fileName) {
    Save(engine::reflect::TypeOf<T>(), &dataObj, fileName, SaveMode::JSON);
  }
  template <class T>
  static bool LoadFromJSON(std::string_view fileName, std::optional<T>& result) {
    return Load(fileName, SaveMode::JSON, result);
  }

  template <class T>
  static void SaveAsBinary(const T& dataObj, std::string_view fileName) {
    Save(engine::reflect::TypeOf<T>(), &dataObj, fileName, SaveMode::Binary);
  }
  // A file holding another type of record counts as damaged.
  template <class T>
  static bool LoadFromBinary(std::string_view fileName, std::optional<T>& result) {
    return Load(fileName, SaveMode::Binary, result);
  }

  template <class T>
  static void SaveData(const T& dataObj, std::string_view fileName) {
    Save(engine::reflect::TypeOf<T>(), &dataObj, fileName, _mode);
  }
  template <class T>
  static bool LoadData(std::string_view fileName, std::optional<T>& result) {
    return Load(fileName, _mode == SaveMode::JSON ? SaveMode::JSON : SaveMode::Binary, result);
  }

  // Damaged copies of one record kept beside it; older ones go at the next ClearData.
  static constexpr std::size_t kKeptDamagedCopies = 3;

  // Deletes the record files directly inside the save folder except "PusherDistance.txt" and
  // "PusherLength.txt". Only what the game could have written goes: regular files named as a
  // record (a plain record name with ".txt" or ".fun"). Of the damaged copies kept aside, the
  // newest kKeptDamagedCopies of each record stay and older ones go. Other files, sub-folders and
  // links stay, and nothing is deleted when the save folder is a link.
  static void ClearData();

  // Non-empty, at most kMaxFileNameLength bytes, no separator, no "..", no control character.
  static bool IsSafeFileName(std::string_view name);

  // The record held by the contents of a record file in the given form, without the file; nothing
  // (with the reason in `error`) when they cannot be read as a T.
  template <class T>
  static std::optional<T> Decode(std::string_view contents, SaveMode form, std::string* error) {
    T value{};
    if (!DecodeInto(engine::reflect::TypeOf<T>(), contents, form, &value, error)) return std::nullopt;
    return value;
  }

 private:
  template <class T>
  static bool Load(std::string_view fileName, SaveMode form, std::optional<T>& result) {
    result.reset();
    std::string contents;
    if (!ReadRecordFile(fileName, form, contents)) return false;
    std::string error;
    result = Decode<T>(contents, form, &error);
    if (!result) KeepDamaged(fileName, form, error);
    return result.has_value();
  }

  static void Save(const engine::reflect::Type& type, const void* dataObj, std::string_view fileName, SaveMode form);
  // False for a refused name, a missing file and a file that cannot be read (kept aside).
  static bool ReadRecordFile(std::string_view fileName, SaveMode form, std::string& contents);
  static bool DecodeInto(const engine::reflect::Type& type, std::string_view contents, SaveMode form, void* value,
                         std::string* error);
  static void KeepDamaged(std::string_view fileName, SaveMode form, const std::string& reason);

  static inline SaveMode _mode = SaveMode::Binary;
};

}  // namespace KORVEL

template <>
struct engine::reflect::EnumNames<KORVEL::FileName> {
  static constexpr std::array<std::pair<const char*, KORVEL::FileName>, 4> values{{
      {"PusherLength", KORVEL::FileName::PusherLength},
      {"PusherDistance", KORVEL::FileName::PusherDistance},
      {"Cannon", KORVEL::FileName::Cannon},
      {"Ufo", KORVEL::FileName::Ufo},
  }};
};
