#include "framework/SaveSystem.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "platform/core/Log.h"
#include "platform/reflect/Binary.h"
#include "platform/reflect/JsonText.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "platform/storage/SaveHealth.h"

namespace KORVEL {

namespace {
// The slashes at both ends let the folder be joined to the data path and to file names by plain
// concatenation.
constexpr std::string_view kSaveFolder = "/Saves/";
constexpr std::string_view kJSONExtension = ".txt";
constexpr std::string_view kBinaryExtension = ".fun";
// The pusher stations' levels outlive a level change; every other record starts again.
constexpr std::array<std::string_view, 2> kKeptByClearData = {"PusherDistance.txt", "PusherLength.txt"};

std::string_view Extension(SaveMode form) { return form == SaveMode::JSON ? kJSONExtension : kBinaryExtension; }

// Expects a name that Accepted has passed. The name "Coins" in JSON form gives the save folder
// followed by "Coins.txt".
std::string PathOf(std::string_view fileName, SaveMode form) {
  return SaveSystem::SAVE_FOLDER() + std::string(fileName) + std::string(Extension(form));
}

// The name fit for one log line: control characters written as escapes.
std::string Printable(std::string_view name) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (const char ch : name) {
    // As a signed char, a byte of 0x80 or more would be negative, pass for a control character and
    // index kHex below zero.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\n') {
      text += "\\n";
    } else if (c < 0x20 || c == 0x7F) {
      text += "\\x";
      // High digit, then low digit: the byte 0x1B becomes \x1b.
      text += kHex[c >> 4];
      text += kHex[c & 15];
    } else {
      text += ch;
    }
  }
  return text;
}

bool Accepted(std::string_view fileName) {
  if (SaveSystem::IsSafeFileName(fileName)) return true;
  engine::Log::Error("SaveSystem: refused the record name \"" + Printable(fileName) + "\": not a plain file name");
  return false;
}

// A name the game could have given a record file: a plain record name and a record extension.
bool IsRecordFile(std::string_view name) {
  for (const std::string_view extension : {kJSONExtension, kBinaryExtension}) {
    if (name.ends_with(extension) && SaveSystem::IsSafeFileName(name.substr(0, name.size() - extension.size())))
      return true;
  }
  return false;
}

// The save folder must be a folder of the data folder itself: through a link, records would be
// read from, written to and cleared in a folder that belongs to someone else.
bool SaveFolderIsOwn(const std::string& folder) {
  const std::string path = folder.substr(0, folder.size() - 1);  // without the trailing separator
  if (engine::Files::KindOf(path) != engine::Files::EntryKind::Link) return true;
  engine::Log::Warning("SaveSystem: the save folder " + path +
                       " is a symbolic link; no record is read, written or deleted through it");
  return false;
}

void WarnOfRecordLink(const std::string& path, std::string_view consequence) {
  engine::Log::Warning("SaveSystem: the record " + path + " is a symbolic link; " + std::string(consequence));
}

// A damaged copy as Files::MoveAside names it: "<record file>.damaged-<YYYYmmdd-HHMMSS>" with
// "-<n>" for the n-th copy in the same second.
struct DamagedCopy {
  std::string record;
  std::string stamp;
  long number = 0;
  std::string name;

  // Newest first.
  bool operator<(const DamagedCopy& other) const {
    return std::tie(other.stamp, other.number) < std::tie(stamp, number);
  }
};

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<DamagedCopy> AsDamagedCopy(const std::string& name) {
  static constexpr std::string_view kMark = ".damaged-";
  static constexpr std::size_t kStampLength = 15;  // YYYYmmdd-HHMMSS
  const std::size_t mark = name.rfind(kMark);
  if (mark == std::string::npos) return std::nullopt;
  const std::string record = name.substr(0, mark);
  const std::string_view rest = std::string_view(name).substr(mark + kMark.size());
  if (!IsRecordFile(record) || rest.size() < kStampLength) return std::nullopt;
  const std::string_view stamp = rest.substr(0, kStampLength);
  if (!AllDigits(stamp.substr(0, 8)) || stamp[8] != '-' || !AllDigits(stamp.substr(9))) return std::nullopt;
  const std::string_view suffix = rest.substr(kStampLength);
  long number = 0;
  if (!suffix.empty()) {
    if (suffix.front() != '-' || !AllDigits(suffix.substr(1)) || suffix.size() > 10) return std::nullopt;
    number = std::stol(std::string(suffix.substr(1)));
  }
  return DamagedCopy{record, std::string(stamp), number, name};
}

// The comparison includes the extension, so "PusherLength.fun" is deleted while "PusherLength.txt"
// stays.
bool KeptByClearData(std::string_view name) {
  for (const std::string_view kept : kKeptByClearData)
    if (name == kept) return true;
  return false;
}
}  // namespace

std::string ToString(FileName fileName) {
  for (const auto& [name, value] : engine::reflect::EnumNames<FileName>::values)
    if (value == fileName) return name;
  return std::to_string(static_cast<int>(fileName));
}

std::string SaveSystem::SAVE_FOLDER() { return engine::DataFolder::Path() + std::string(kSaveFolder); }

void SaveSystem::Init(SaveMode mode) {
  if (const std::string folder = SAVE_FOLDER(); SaveFolderIsOwn(folder)) engine::Files::CreateFolders(folder);
  _mode = mode;
}

void SaveSystem::Save(const engine::reflect::Type& type, const void* dataObj, std::string_view fileName,
                      SaveMode form) {
  if (!Accepted(fileName)) return;
  const engine::Data data = engine::reflect::Write(type, dataObj);
  const std::string contents =
      form == SaveMode::JSON ? engine::json::Write(data) : engine::binary::EncodeTagged(data, type.name);
  // Written, it could not be read back: the older record is worth more than one that is lost.
  if (contents.size() > kMaxRecordBytes) {
    engine::Log::Error("SaveSystem: the record " + std::string(fileName) + " would take " +
                       std::to_string(contents.size()) + " bytes, more than a record may hold; it was not saved");
    return;
  }
  const std::string folder = SAVE_FOLDER();
  if (!SaveFolderIsOwn(folder)) return;
  // The data folder may have moved since Init; the record must not be lost for want of a folder.
  engine::Files::CreateFolders(folder);
  // The rename replaces a link at the record's name, never the file it points at.
  int error = 0;
  if (engine::Files::WriteFileAtomic(PathOf(fileName, form), contents, &error)) {
    engine::SaveHealth::ReportSuccess(engine::SaveHealth::Source::Records);
  } else {
    // The owner writes its whole record again at its next save.
    engine::SaveHealth::ReportFailure(engine::SaveHealth::Source::Records, engine::SaveHealth::ReasonFor(error));
  }
}

bool SaveSystem::ReadRecordFile(std::string_view fileName, SaveMode form, std::string& contents) {
  if (!Accepted(fileName) || !SaveFolderIsOwn(SAVE_FOLDER())) return false;
  const std::string path = PathOf(fileName, form);
  switch (engine::Files::KindOf(path)) {
    case engine::Files::EntryKind::File:
      break;
    case engine::Files::EntryKind::Link:
      WarnOfRecordLink(path, "left it alone; its owner starts from defaults");
      return false;
    case engine::Files::EntryKind::Missing:  // the owner's first run, not a fault: no message
      return false;
    case engine::Files::EntryKind::Folder:
    case engine::Files::EntryKind::Other:
      engine::Log::Warning("SaveSystem: the record " + path + " is not a file; left it alone; its owner starts from defaults");
      return false;
  }
  bool tooLarge = false;
  std::optional<std::string> read =
      engine::Files::ReadFile(path, engine::Files::Links::Refuse, kMaxRecordBytes, &tooLarge);
  if (!read) {
    KeepDamaged(fileName, form, tooLarge ? engine::Files::TooLargeText(kMaxRecordBytes) : "the file cannot be read");
    return false;
  }
  contents = std::move(*read);
  return true;
}

// Returns false both for contents that do not parse and for parsed data that does not fit the
// type; Decode then discards the value.
bool SaveSystem::DecodeInto(const engine::reflect::Type& type, std::string_view contents, SaveMode form, void* value,
                            std::string* error) {
  const std::optional<engine::Data> data = form == SaveMode::JSON
                                               ? engine::json::Parse(contents, false, error)
                                               : engine::binary::DecodeTagged(contents, type.name, error);
  if (!data) return false;
  engine::reflect::ReadContext context(engine::reflect::ReadMode::Record, std::string());
  if (engine::reflect::Read(type, *data, value, context)) return true;
  if (error) {
    // An empty path is written as "/", so the message still begins with a place.
    const engine::reflect::ReadError& fault = *context.error();
    *error = (fault.path.empty() ? "/" : fault.path) + ": " + fault.message;
  }
  return false;
}

// Renaming frees the path for the owner's next save. If it fails, the warning says so and loading
// still just returns false.
void SaveSystem::KeepDamaged(std::string_view fileName, SaveMode form, const std::string& reason) {
  const std::string path = PathOf(fileName, form);
  const std::optional<std::string> kept = engine::Files::MoveAside(path);
  engine::Log::Warning("SaveSystem: cannot read the record " + path + " (" + reason + "); " +
                       (kept ? "kept it as " + *kept : std::string("could not keep a copy")) +
                       "; its owner starts from defaults");
}

void SaveSystem::ClearData() {
  const std::string folder = SAVE_FOLDER();
  if (!SaveFolderIsOwn(folder)) return;
  std::map<std::string, std::vector<DamagedCopy>> damaged;
  for (const std::string& name : engine::Files::ListEntries(folder)) {
    if (std::optional<DamagedCopy> copy = AsDamagedCopy(name)) {
      damaged[copy->record].push_back(std::move(*copy));
      continue;
    }
    if (!IsRecordFile(name) || KeptByClearData(name)) continue;
    const std::string path = folder + name;
    const engine::Files::EntryKind kind = engine::Files::KindOf(path);
    if (kind == engine::Files::EntryKind::File) engine::Files::DeleteFile(path);
    if (kind == engine::Files::EntryKind::Link) WarnOfRecordLink(path, "left it and what it points at alone");
  }
  // A record that keeps being damaged would otherwise fill the folder with copies.
  for (auto& [record, copies] : damaged) {
    if (copies.size() <= kKeptDamagedCopies) continue;
    std::sort(copies.begin(), copies.end());
    for (std::size_t i = kKeptDamagedCopies; i < copies.size(); ++i) {
      const std::string path = folder + copies[i].name;
      if (engine::Files::KindOf(path) == engine::Files::EntryKind::File) engine::Files::DeleteFile(path);
    }
  }
}

bool SaveSystem::IsSafeFileName(std::string_view name) {
  if (name.empty() || name.size() > kMaxFileNameLength) return false;
  // Without a separator a name can be neither absolute nor climb out of the folder; "." and any
  // ".." are refused as well.
  if (name == "." || name.find("..") != std::string_view::npos) return false;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    // Both separators are refused whatever the platform, so "a\b" fails here just as "a/b" does.
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace KORVEL
