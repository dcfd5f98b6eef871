#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace engine {

// The loaded scene: every scene object and component, and the lifecycle that drives them.
//
// Frame order (run by the world, see World::Step):
//   time → physics steps (0..n of 0.02 s: pending starts, physics hooks, physics-step tweens,
//   the simulation, trigger and contact notifications) → input → pending starts → per-frame
//   hooks → routines → tweens and delayed calls → navigation agents → animators → late hooks →
//   late tweens → drawing and the GUI pass → deferred destroys and scene loads.
//
// Lifecycle: while a scene is being built (BeginBuild/EndBuild) no hook runs; EndBuild gives
// every component of an active object OnCreate and OnEnable, object by object in creation
// order, then every OnStart, before the first frame. Outside a build, a component added to an
// active object gets OnCreate and OnEnable at once and OnStart before its first update. Objects
// that are not active get no hook until they are activated. Destroy marks at once (every
// Ref reads empty, finds skip it) and the sweep at the end of the frame calls OnDisable and
// OnDestroy and frees the memory. Hook loops walk the live list by index and skip what was
// marked meanwhile, so any hook may create, destroy, enable or disable things.
class Scene {
 public:
  explicit Scene(std::string name = "Scene");
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // True while a loading cover (a level transition) hides the scene from view, so that a
  // screenshot waits for the scene itself. A fresh scene starts uncovered.
  bool viewCovered() const { return viewCovered_; }
  void SetViewCovered(bool covered) { viewCovered_ = covered; }

  SceneObject& CreateObject(std::string name = "Object", Node* parent = nullptr);

  // Deferred to the end of the frame; absent at once.
  void Destroy(SceneObject& object);
  void Destroy(Component& component);

  // Live components on objects active in the hierarchy, in creation order.
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> found;
    FindObjectsOfType(found);
    return found;
  }
  // The same into `found`, emptied first and keeping its storage, so that a caller who looks again
  // and again allocates nothing once the list has grown.
  template <class T>
  void FindObjectsOfType(std::vector<T*>& found) const {
    found.clear();
    for (Component* c : components_)
      if (c->IsAlive() && c->sceneObject().activeInHierarchy())
        if (auto* t = dynamic_cast<T*>(c)) found.push_back(t);
  }
  template <class T>
  T* FindObjectOfType() const {
    for (Component* c : components_)
      if (c->IsAlive() && c->sceneObject().activeInHierarchy())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  // Active objects only.
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
  void FindObjectsWithTag(std::string_view tag, std::vector<SceneObject*>& found) const;
  SceneObject* Find(std::string_view name) const;
  std::vector<SceneObject*> RootObjects() const;
  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
  std::size_t ComponentCount() const { return components_.size(); }

  // Building: hooks wait until EndBuild (scene loads, instantiating a template).
  void BeginBuild();
  void EndBuild();
  bool building() const { return buildDepth_ > 0; }

  // Frame phases, called by the world.
  void RunPendingStarts();
  void RunPhysicsHooks();
  void RunUpdate();
  void RunLateUpdate();
  void RunGui();
  void SweepDestroyed();
  void NotifyFocus(bool hasFocus);
  void NotifyQuit();
  // Destroys every object (kept ones too when `includeKept`) with their hooks, at once.
  void DestroyAll(bool includeKept);
  // Moves the objects kept on load into `next`.
  void HandOverKept(Scene& next);

 private:
  friend class SceneObject;
  friend class Component;
  friend class Node;

  using FrameHook = Component::FrameHook;
  static constexpr std::size_t kFrameHookCount = 4;
  static bool UsesHookSlot(const Component& component, std::size_t slot) {
    return (component.frameHooks_ & (1u << slot)) != 0;
  }
  static constexpr std::size_t HookSlot(FrameHook hook) {
    return static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(hook)));
  }

  void Register(Component& component);
  void OnActivityMaybeChanged(SceneObject& root);
  void Activate(SceneObject& object);
  void Deactivate(SceneObject& object);
  void Create(Component& component);
  void DeliverEnable(Component& component);
  void DeliverDisable(Component& component);
  void MarkDestroyed(SceneObject& object);
  void Release(SceneObject& object);
  void ReleaseComponent(Component& component);

  template <class Hook>
  void ForEachStarted(Hook hook);
  // Calls `call` on the started, enabled components that may use `hook`, in creation order.
  void RunFrameHook(FrameHook hook, void (Component::*call)());
  // Refills the frame hook lists from the components (after kept objects moved scenes).
  void RefillFrameHooks();

  std::string name_;
  bool viewCovered_ = false;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Component*> components_;  // creation order
  // Per frame hook, the components whose type overrides it, in creation order.
  std::array<std::vector<Component*>, kFrameHookCount> frameHookMembers_;
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<Ref<Component>> startBuffer_;
  std::vector<SceneObject*> destroyedObjects_;
  std::vector<Component*> destroyedComponents_;
  std::vector<SceneObject*> builtObjects_;
  int buildDepth_ = 0;
};

}  // namespace engine
