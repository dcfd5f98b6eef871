#pragma once
#include <string_view>

#include "platform/reflect/Prefab.h"

namespace engine {

// Templates the game loads by path at run time: "UI/AlertPrefab" is the prefab file
// assets/resources/UI/AlertPrefab.prefab.json. Instantiate makes copies of what it returns.
class Resources {
 public:
  // Nothing when there is no such file; a broken file is logged as an error.
  static const reflect::Prefab* Load(std::string_view path);
};

}  // namespace engine
