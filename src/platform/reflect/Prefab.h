#pragma once
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/reflect/Data.h"
#include "platform/reflect/Type.h"

namespace engine::reflect {

// A prefab file, `{"root": object}`: the template that scene files and Instantiate build
// instances of. The object format is that of scene files; paths in it are relative to the root.
class Prefab {
 public:
  // The prefab "enemies/Simple" is the file prefabs/enemies/Simple.prefab.json.
  static std::string FileOf(std::string_view name);

  // The prefab file `file` (a path under the asset root), read on first use and kept until
  // AssetDatabase::Reset. Nothing when there is no such file (`missing` set) or when it is not
  // a prefab file (`fault` says why).
  static const Prefab* Load(const std::string& file, ReadError& fault, bool& missing);
  static void ForgetAll();

  const std::string& file() const { return file_; }
  const Data& root() const { return root_; }

  // Whether the root object carries a component of exactly T (by T's registered name), as the
  // file says, counting a root that is itself an instance of another prefab.
  template <class T>
  bool RootHas() const {
    return RootHas(std::type_index(typeid(T)));
  }
  bool RootHas(std::type_index type) const;

  Prefab(std::string file, Data root) : file_(std::move(file)), root_(std::move(root)) {}

 private:
  std::string file_;
  Data root_;
};

}  // namespace engine::reflect
