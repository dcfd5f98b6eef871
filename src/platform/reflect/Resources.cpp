/*
 * Maps a resource path to a file under resources/ and loads it through the shared prefab cache, so
 * repeated loads give the same pointer.
 */
#include "platform/reflect/Resources.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/reflect/AssetDatabase.h"

namespace engine {

const reflect::Prefab* Resources::Load(std::string_view path) {
  // A rejected path gives null without a log entry, like an absent file.
  if (!reflect::AssetDatabase::IsSafePath(path)) return nullptr;
  reflect::ReadError fault;
  bool missing = false;
  const reflect::Prefab* prefab =
      reflect::Prefab::Load("resources/" + std::string(path) + ".prefab.json", fault, missing);
  if (!prefab && !missing) Log::Error(fault.Text());
  return prefab;
}

}  // namespace engine
