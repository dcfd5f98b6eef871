#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

namespace engine {

class Scene;

// A thing in the scene: a name, a tag, a layer, an active flag, one node and its components.
class SceneObject final : public Object {
 public:
  SceneObject(Scene& scene, std::string name);
  ~SceneObject() override;

  Scene& scene() const { return *scene_; }
  Node& node() { return node_; }
  const Node& node() const { return node_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    ++layerChanges_;
  }
  // Counts layer changes of all objects, so that whoever caches layers knows when to look again.
  static std::uint64_t layerChanges() { return layerChanges_; }

  // Own flag, and whether the object and all its ancestors are active.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    component->frameHooks_ = Component::FrameHooksOf<T>();
    component->contactHooks_ = Component::ContactHooksOf<T>();
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }

  // Live components only (a component marked destroyed is absent at once).
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
    return found;
  }
  // Depth first from this object, in child order; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (Node* child : node_.children())
      if (T* found = child->sceneObject().GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> found;
    CollectInChildren<T>(found, includeInactive);
    return found;
  }
  template <class T>
  T* GetComponentInParent() {
    for (Node* n = &node_; n; n = n->parent())
      if (T* found = n->sceneObject().GetComponent<T>()) return found;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Whether a component ever added here hears `hook`.
  bool Hears(Component::ContactHook hook) const { return (contactHooks_ & hook) != 0; }

  // Keeps this object (it must be a root) when the scene is replaced by a load.
  void KeepOnLoad();
  bool keptOnLoad() const { return keepOnLoad_; }
  bool destroyRequested() const { return destroyRequested_; }

 private:
  friend class Scene;
  friend class Node;
  friend class Component;

  template <class T>
  void CollectInChildren(std::vector<T*>& found, bool includeInactive) {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
    for (Node* child : node_.children()) child->sceneObject().CollectInChildren<T>(found, includeInactive);
  }

  void Attach(std::unique_ptr<Component> component);
  void MarkGone() { MarkDestroyed(); }

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  inline static std::uint64_t layerChanges_ = 0;
  bool activeSelf_ = true;
  bool keepOnLoad_ = false;
  bool destroyRequested_ = false;
  bool lifecycleActive_ = false;  // the scene has delivered "active" to the components
  bool awaitingBuild_ = false;    // created inside a build; hooks come at its end
  std::uint8_t contactHooks_ = 0;  // those of the components ever added
  Node node_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
