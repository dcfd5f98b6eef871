#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/reflect/Data.h"
#include "platform/reflect/Type.h"

namespace engine::reflect {

// The files people write (scenes, prefabs, assets): JSON with comments allowed, read whole.
class AuthoredFile {
 public:
  // The whole game's scene is well under a megabyte; prefabs and assets are smaller still.
  static constexpr std::size_t kMaxBytes = 32 * 1024 * 1024;

  // The data of `text`; nothing for text that is not JSON, with `fault` saying where and what
  // ("file: line 3, column 7: syntax error ...").
  static std::optional<Data> Parse(std::string_view text, const std::string& file, ReadError& fault);
  // The file `path` under `root`. Nothing when the file does not exist (`missing` set), holds
  // more than kMaxBytes or is not JSON (`fault` says why).
  static std::optional<Data> Read(const std::string& root, const std::string& path, ReadError& fault, bool& missing);
  // `data` (an object) without its member `key`, for records read beside a tag ("type").
  static Data Without(const Data& data, std::string_view key);
};

}  // namespace engine::reflect
