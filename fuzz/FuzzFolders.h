#pragma once
// Folders the fuzz targets write their inputs to, so that each input is read by the game's own
// file loaders: a scratch folder of the target's own, and an asset folder that reads as the
// shipped one except for the file being fuzzed.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/reflect/AssetDatabase.h"

namespace fuzz {

// A new folder under the temporary folder, removed when the target ends normally.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bastion-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Empties the folder, so that no input meets what an earlier one left behind.
  void Clear() const {
    for (const auto& entry : std::filesystem::directory_iterator(path_)) std::filesystem::remove_all(entry.path());
  }
  // Empties the folder and leaves one file, `name`, holding `contents`; its path.
  std::string Hold(std::string_view name, std::string_view contents) const;

 private:
  std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path& path, std::string_view contents) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(contents.data(), std::ssize(contents));
}

inline std::string ScratchFolder::Hold(std::string_view name, std::string_view contents) const {
  Clear();
  const std::filesystem::path file = path_ / name;
  WriteFile(file, contents);
  return file.string();
}

// The fuzzer's input as the contents of a file.
inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The shipped asset folder seen through links, with `input` (a path under it, such as
// "anim/Fuzz.clip.json") a file of the target's own, so the fuzzed file may refer to every
// shipped asset. Made the asset folder of the run.
class AssetMirror {
 public:
  explicit AssetMirror(const std::filesystem::path& input) : input_(folder_.path() / input) {
    std::filesystem::path shipped = std::filesystem::absolute(engine::reflect::AssetDatabase::Root());
    std::filesystem::path mirror = folder_.path();
    for (const std::filesystem::path& part : input.parent_path()) {
      LinkEntriesBut(shipped, mirror, part);
      shipped /= part;
      mirror /= part;
      std::filesystem::create_directory(mirror);
    }
    LinkEntriesBut(shipped, mirror, input.filename());
    ::setenv("BASTION_ASSET_DIR", folder_.path().c_str(), 1);
  }

  // The fuzzed file's new contents.
  void Write(std::string_view contents) const { WriteFile(input_, contents); }
  // A fixed file of the target's own at `path` under the mirror, whose folders are real ones.
  void Add(const std::filesystem::path& path, std::string_view contents) const {
    WriteFile(folder_.path() / path, contents);
  }

 private:
  static void LinkEntriesBut(const std::filesystem::path& shipped, const std::filesystem::path& mirror,
                             const std::filesystem::path& skipped) {
    if (!std::filesystem::is_directory(shipped)) return;
    for (const auto& entry : std::filesystem::directory_iterator(shipped))
      if (entry.path().filename() != skipped)
        std::filesystem::create_symlink(entry.path(), mirror / entry.path().filename());
  }

  ScratchFolder folder_;
  std::filesystem::path input_;
};

}  // namespace fuzz
