#include "framework/SaveSystem.h"

#include "platform/core/Log.h"
#include "platform/reflect/Binary.h"
#include "platform/reflect/JsonText.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"

namespace KORVEL {

namespace {
constexpr std::string_view kSaveFolder = "/Saves/";
constexpr std::string_view kJSONExtension = ".txt";
constexpr std::string_view kBinaryExtension = ".fun";
// The pusher stations' levels outlive a level change; every other record starts again.
constexpr std::array<std::string_view, 2> kKeptByClearData = {"PusherDistance.txt", "PusherLength.txt"};

std::string_view Extension(SaveMode form) { return form == SaveMode::JSON ? kJSONExtension : kBinaryExtension; }

std::string PathOf(std::string_view fileName, SaveMode form) {
  return SaveSystem::SAVE_FOLDER() + std::string(fileName) + std::string(Extension(form));
}

// The name fit for one log line: control characters written as escapes.
std::string Printable(std::string_view name) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\n') {
      text += "\\n";
    } else if (c < 0x20 || c == 0x7F) {
      text += "\\x";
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

bool IsRecordFile(std::string_view name) { return name.ends_with(kJSONExtension) || name.ends_with(kBinaryExtension); }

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
  engine::Files::CreateFolders(SAVE_FOLDER());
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
  // The data folder may have moved since Init; the record must not be lost for want of a folder.
  engine::Files::CreateFolders(SAVE_FOLDER());
  engine::Files::WriteFileAtomic(PathOf(fileName, form), contents);
}

bool SaveSystem::ReadRecordFile(std::string_view fileName, SaveMode form, std::string& contents) {
  if (!Accepted(fileName)) return false;
  const std::string path = PathOf(fileName, form);
  // A missing file is the owner's first run, not a fault: no message.
  if (!engine::Files::FileExists(path)) return false;
  bool tooLarge = false;
  std::optional<std::string> read = engine::Files::ReadFile(path, kMaxRecordBytes, &tooLarge);
  if (!read) {
    KeepDamaged(fileName, form, tooLarge ? engine::Files::TooLargeText(kMaxRecordBytes) : "the file cannot be read");
    return false;
  }
  contents = std::move(*read);
  return true;
}

bool SaveSystem::DecodeInto(const engine::reflect::Type& type, std::string_view contents, SaveMode form, void* value,
                            std::string* error) {
  const std::optional<engine::Data> data = form == SaveMode::JSON
                                               ? engine::json::Parse(contents, false, error)
                                               : engine::binary::DecodeTagged(contents, type.name, error);
  if (!data) return false;
  engine::reflect::ReadContext context(engine::reflect::ReadMode::Record, std::string());
  if (engine::reflect::Read(type, *data, value, context)) return true;
  if (error) {
    const engine::reflect::ReadError& fault = *context.error();
    *error = (fault.path.empty() ? "/" : fault.path) + ": " + fault.message;
  }
  return false;
}

void SaveSystem::KeepDamaged(std::string_view fileName, SaveMode form, const std::string& reason) {
  const std::string path = PathOf(fileName, form);
  const std::optional<std::string> kept = engine::Files::MoveAside(path);
  engine::Log::Warning("SaveSystem: cannot read the record " + path + " (" + reason + "); " +
                       (kept ? "kept it as " + *kept : std::string("could not keep a copy")) +
                       "; its owner starts from defaults");
}

void SaveSystem::ClearData() {
  const std::string folder = SAVE_FOLDER();
  for (const std::string& name : engine::Files::ListFiles(folder)) {
    if (IsRecordFile(name) && !KeptByClearData(name)) engine::Files::DeleteFile(folder + name);
  }
}

bool SaveSystem::IsSafeFileName(std::string_view name) {
  if (name.empty() || name.size() > kMaxFileNameLength) return false;
  // Without a separator a name can be neither absolute nor climb out of the folder; "." and any
  // ".." are refused as well.
  if (name == "." || name.find("..") != std::string_view::npos) return false;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace KORVEL
