/*
 * Maps each asset type to one loader and runs that loader on the asset folder when the type is
 * asked for. The map is shared by the whole process and touched only under its mutex.
 */
#include "platform/scene/AssetRegistry.h"

#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace engine {

namespace {
struct Loaders {
  std::mutex mutex;
  std::unordered_map<std::type_index, std::function<std::vector<std::unique_ptr<Object>>(const std::string&)>> byType;
};

Loaders& State() {
  static Loaders loaders;
  return loaders;
}
}  // namespace

std::string AssetRegistry::Root() {
  const char* overridden = std::getenv("BASTION_ASSET_DIR");
  // An empty variable counts as unset and falls back to the folder compiled in.
  return overridden && *overridden ? std::string(overridden) : std::string(BASTION_ASSET_DIR);
}

void AssetRegistry::Set(std::type_index type, AnyLoader loader) {
  Loaders& state = State();
  std::lock_guard lock(state.mutex);
  state.byType[type] = std::move(loader);
}

std::vector<std::unique_ptr<Object>> AssetRegistry::Load(std::type_index type) {
  Loaders& state = State();
  AnyLoader loader;
  {
    // The loader runs unlocked: it may build assets that look up other assets.
    std::lock_guard lock(state.mutex);
    const auto found = state.byType.find(type);
    if (found == state.byType.end()) return {};
    // Copied, so that replacing or clearing loaders while this one runs leaves it intact.
    loader = found->second;
  }
  return loader(Root());
}

void AssetRegistry::Clear() {
  Loaders& state = State();
  std::lock_guard lock(state.mutex);
  state.byType.clear();
}

}  // namespace engine
