#pragma once
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "framework/CachedBehaviour.h"
#include "platform/scene/Scene.h"
#include "platform/core/Context.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeName.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

namespace KORVEL {

// Singleton<> is the non-generic base of every scene service; Singleton<T> is the service T.
template <class T = void>
class Singleton;

template <>
class Singleton<void> : public CachedBehaviour {
 public:
  // Shared by every service: once the application quits, no service hands out its instance.
  static bool Quitting() { return quitting_; }
  static void SetQuitting(bool quitting) { quitting_ = quitting; }

  // Every service hears the quit notification; since the flag is shared, one handler suffices.
  void OnApplicationQuit() override;

 protected:
  static void LogQuitting(const std::string& typeName);
  static void LogDuplicates(const std::string& typeName, std::size_t count);
  static void LogCreating(const std::string& typeName);

 private:
  static inline std::atomic<bool> quitting_{false};
};

// A scene service with one instance per type, found in the loaded scene on the first read of
// Instance, or created there when the scene has none. T derives from Singleton<T>.
template <class T>
class Singleton : public Singleton<> {
 public:
  // The service, or nullptr while the application is quitting. Hold the result for one call
  // (or in a Ref): a scene load destroys services that are not kept.
  static T* Instance() {
    const std::string& typeName = engine::TypeName<T>();
    if (Quitting()) {
      LogQuitting(typeName);
      return nullptr;
    }
    // Recursive: creating T runs its creation hook, which may read Instance of T again.
    std::lock_guard lock(Lock());
    if (T* known = _instance.get()) return known;
    _instance = FindOrCreate(typeName);
    return _instance.get();
  }

  // Does not register the instance; only Instance does.
  void OnCreate() override {
    CachedBehaviour::OnCreate();
    if (_dontDestroyOnLoad) CachedSceneObject->KeepOnLoad();
    OnAwake();
  }
  // Runs at the end of the creation hook.
  virtual void OnAwake() {}

  bool _dontDestroyOnLoad = false;

  // The fields every service shares; services include them with type.Base<Singleton<T>>().
  static void Describe(engine::reflect::TypeBuilder<Singleton>& type) {
    type.Field("_dontDestroyOnLoad", &Singleton::_dontDestroyOnLoad);
  }

 private:
  static std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;
    return lock;
  }

  static T* FindOrCreate(const std::string& typeName) {
    engine::Scene& scene = engine::Current<engine::Scene>();
    const std::vector<T*> found = scene.FindObjectsOfType<T>();
    if (found.size() > 1) {
      LogDuplicates(typeName, found.size());
      // The components only: their objects may carry other things the scene needs.
      for (std::size_t i = 1; i < found.size(); ++i) scene.Destroy(*found[i]);
    }
    if (!found.empty()) return found.front();
    LogCreating(typeName);
    return &scene.CreateObject("(Singleton)" + typeName).AddComponent<T>();
  }

  static inline engine::Ref<T> _instance;
};

}  // namespace KORVEL
