/*
 * Reads an authored JSON file into Data and reports failures as a ReadError that names the file.
 * Read fetches the text and passes it to Parse, while Without strips a key from the result.
 */
#include "platform/reflect/AuthoredFile.h"

#include "platform/reflect/JsonText.h"
#include "platform/storage/Files.h"

namespace engine::reflect {

std::optional<Data> AuthoredFile::Parse(std::string_view text, const std::string& file, ReadError& fault) {
  std::string error;
  std::optional<Data> data = json::Parse(text, true, &error);
  if (data) return data;
  fault = ReadError{file, {}, error, {}};
  // The parser leads with "line L, column C: " when it knows where the fault is.
  if (error.rfind("line ", 0) == 0) {
    if (const std::size_t colon = error.find(": "); colon != std::string::npos) {
      fault.position = error.substr(0, colon);
      fault.message = error.substr(colon + 2);
    }
  }
  return std::nullopt;
}

std::optional<Data> AuthoredFile::Read(const std::string& root, const std::string& path, ReadError& fault,
                                       bool& missing) {
  missing = false;
  const std::string full = root + "/" + path;
  if (!Files::FileExists(full)) {
    // Absence is told through `missing` alone; `fault` is left untouched.
    missing = true;
    return std::nullopt;
  }
  bool tooLarge = false;
  const std::optional<std::string> text = Files::ReadFile(full, Files::Links::Follow, kMaxBytes, &tooLarge);
  if (!text) {
    fault = ReadError{path, {}, tooLarge ? Files::TooLargeText(kMaxBytes) : "the file cannot be read", {}};
    return std::nullopt;
  }
  return Parse(*text, path, fault);
}

// Copies the top-level members in their order, leaving `data` as it was; the same key deeper down
// is kept.
Data AuthoredFile::Without(const Data& data, std::string_view key) {
  Data out = Data::MakeObject();
  for (const auto& [name, value] : data.members())
    if (name != key) out.members().emplace_back(name, value);
  return out;
}

}  // namespace engine::reflect
