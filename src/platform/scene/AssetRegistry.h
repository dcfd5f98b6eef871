#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/core/Object.h"

namespace engine {

// Finds the built-in assets of a type (settings assets, shared variables): one loader per type
// scans the asset folder and hands over every asset of that type it finds, in a stable order.
// A type without a loader has no assets.
class AssetRegistry {
 public:
  template <class T>
  using Loader = std::function<std::vector<std::unique_ptr<T>>(const std::string& assetRoot)>;

  // The folder of the assets shipped with the game: $BASTION_ASSET_DIR when set (tests point it
  // at a folder of their own), else the repository's assets/ folder.
  static std::string Root();

  // Replaces the loader of T.
  template <class T>
  static void Register(Loader<T> loader) {
    static_assert(std::is_base_of_v<Object, T>);
    Set(typeid(T), [loader = std::move(loader)](const std::string& root) {
      std::vector<std::unique_ptr<Object>> assets;
      for (std::unique_ptr<T>& asset : loader(root)) assets.push_back(std::move(asset));
      return assets;
    });
  }

  // Loads every asset of type T afresh; the caller owns them.
  template <class T>
  static std::vector<std::unique_ptr<T>> LoadAll() {
    static_assert(std::is_base_of_v<Object, T>);
    std::vector<std::unique_ptr<T>> assets;
    // The loader registered for T made every one of these a T.
    for (std::unique_ptr<Object>& asset : Load(typeid(T))) assets.emplace_back(static_cast<T*>(asset.release()));
    return assets;
  }

  // Forgets every loader (tests).
  static void Clear();

 private:
  using AnyLoader = std::function<std::vector<std::unique_ptr<Object>>(const std::string&)>;
  static void Set(std::type_index type, AnyLoader loader);
  static std::vector<std::unique_ptr<Object>> Load(std::type_index type);
};

}  // namespace engine
