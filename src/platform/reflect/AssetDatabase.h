#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/Object.h"
#include "platform/reflect/Type.h"

namespace engine::reflect {

// The asset files shipped with the game (`{"type": "FloatVariable", "Value": 0.2}`), by their
// path under the asset folder ("vars/TakeSpeed.asset.json"). Each file is read once, on first
// use, and its asset shared by every user for the rest of the run.
class AssetDatabase {
 public:
  // The asset folder: $BASTION_ASSET_DIR when set (tests point it at a temporary folder), else
  // the repository's assets/ folder.
  static std::string Root();

  // A path that stays below the root: relative, without "." or ".." parts, empty parts or
  // backslashes. Paths in level data are checked with this before any file is touched.
  static bool IsSafePath(std::string_view path);

  // The asset at `path`; nullptr when there is no such file (`*missing` set) or the file is
  // faulty (`*fault` says where and what).
  static Object* Load(std::string_view path, ReadError* fault = nullptr, bool* missing = nullptr);
  // The same, logging a missing or faulty file, or one that holds no T, as an error.
  template <class T>
  static T* Load(std::string_view path) {
    Object* asset = LoadLogged(path);
    T* typed = dynamic_cast<T*>(asset);
    if (asset && !typed) LogWrongType(path, typeid(T));
    return typed;
  }

  // Lets `context` load the assets its file references; a missing or faulty asset file stops
  // that read with a fault naming the referring file and JSON path.
  static void Attach(ReadContext& context);

  // Every asset of the type named `typeName` in `root` itself (not in its subfolders), read
  // afresh in file-name order and owned by the caller. Faulty files are logged and left out.
  static std::vector<std::unique_ptr<Object>> LoadRootAssets(std::string_view typeName, const std::string& root);

  // Forgets every loaded asset and prefab (tests); handles to them read empty.
  static void Reset();

 private:
  static Object* LoadLogged(std::string_view path);
  static void LogWrongType(std::string_view path, const std::type_info& wanted);
};

}  // namespace engine::reflect
