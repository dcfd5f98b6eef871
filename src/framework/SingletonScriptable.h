#pragma once
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/TypeName.h"
#include "platform/scene/AssetRegistry.h"

namespace KORVEL {

// SingletonScriptable<> is the non-generic base of every settings asset; SingletonScriptable<T>
// is the settings asset T. Settings assets are not scene objects: they outlive every scene.
template <class T = void>
class SingletonScriptable;

template <>
class SingletonScriptable<void> : public engine::Object {
 public:
  // Shared by every settings asset, and separate from the scene services' flag.
  static bool Quitting() { return quitting_; }
  static void SetQuitting(bool quitting) { quitting_ = quitting; }

  virtual void OnApplicationQuit();

 protected:
  static void LogQuitting(const std::string& typeName);
  static void LogDuplicates(const std::string& typeName, std::size_t count);
  static void LogCreating(const std::string& typeName);

 private:
  static inline std::atomic<bool> quitting_{false};
};

// The one settings asset of type T: the first one shipped with the game, or an empty one made in
// memory when none is. T derives from SingletonScriptable<T>.
template <class T>
class SingletonScriptable : public SingletonScriptable<> {
 public:
  // The asset, or nullptr while the application is quitting.
  static T* Instance() {
    const std::string& typeName = engine::TypeName<T>();
    if (Quitting()) {
      LogQuitting(typeName);
      return nullptr;
    }
    std::lock_guard lock(Lock());
    if (!_instance) _instance = FindOrCreate(typeName).release();
    return _instance;
  }

 private:
  static std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;
    return lock;
  }

  static std::unique_ptr<T> FindOrCreate(const std::string& typeName) {
    std::vector<std::unique_ptr<T>> found = engine::AssetRegistry::LoadAll<T>();
    if (found.size() > 1) {
      LogDuplicates(typeName, found.size());
      found.resize(1);  // destroys the surplus
    }
    if (!found.empty()) return std::move(found.front());
    LogCreating(typeName);
    return std::make_unique<T>();
  }

  // Owned here and kept for the rest of the run, like every loaded asset; nothing else may
  // destroy it.
  static inline T* _instance = nullptr;
};

}  // namespace KORVEL
