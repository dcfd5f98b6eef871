/*
 * Makes live objects from a loaded prefab or from another live object. The work runs between
 * BeginBuild and EndBuild of the scene it lands in, which is the parent's when there is one.
 * Prefabs go through ObjectBuilder, which can fail and is then rolled back; live trees go through
 * Cloner, which leaves out components of unregistered types and carries on.
 */
#include "platform/reflect/Instantiate.h"

#include <vector>

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/TypeName.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/ObjectBuilder.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

namespace engine {

namespace {
// Copies a live tree in two steps: every object and component first, then every field, so that
// references anywhere in the tree find their copies.
class Cloner {
 public:
  explicit Cloner(Scene& scene) : scene_(scene) {}

  SceneObject& Clone(SceneObject& original, Node* parent) {
    // The tree is listed before anything is made: the copy may go below the original.
    std::vector<std::pair<SceneObject*, std::size_t>> tree{{&original, 0}};
    // Each entry pairs an object with the index of its parent's entry. For A with children B and
    // C, and D below B, the list becomes (A,0) (B,0) (C,0) (D,1), so a parent's copy exists before
    // its children need it. The loop goes by index because the list grows while it runs.
    for (std::size_t i = 0; i < tree.size(); ++i)
      for (Node* child : tree[i].first->node().children())
        if (child->sceneObject().IsAlive()) tree.emplace_back(&child->sceneObject(), i);
    std::vector<SceneObject*> copies;
    copies.reserve(tree.size());
    for (std::size_t i = 0; i < tree.size(); ++i)
      copies.push_back(&CopyObject(*tree[i].first, i == 0 ? parent : &copies[tree[i].second]->node()));
    // Fields wait until the whole tree is mapped in context_; copied earlier, a reference to an
    // object later in the list would not find its copy.
    for (const Copy& copy : components_)
      copy.type->type.copy(copy.type->type, copy.type->cast(*copy.from), copy.type->cast(*copy.to), context_);
    return *copies.front();
  }

  Component* CopyOf(Component& original) const { return dynamic_cast<Component*>(context_.Remap(&original)); }

 private:
  struct Copy {
    Component* from;
    Component* to;
    const reflect::ComponentType* type;
  };

  SceneObject& CopyObject(SceneObject& original, Node* parent) {
    SceneObject& copy = scene_.CreateObject(original.name(), parent);
    copy.SetTag(original.tag());
    copy.SetLayer(original.layer());
    copy.SetActive(original.activeSelf());
    const Node& from = original.node();
    copy.node().SetLocalPosition(from.localPosition());
    copy.node().SetLocalRotation(from.localRotation());
    copy.node().SetLocalScale(from.localScale());
    context_.Map(&original, &copy);
    for (const auto& owned : original.components()) {
      Component& component = *owned;
      if (!component.IsAlive()) continue;
      const reflect::ComponentType* type = reflect::TypeRegistry::TypeOf(component);
      if (!type) {
        Log::Error("Instantiate: the " + Demangle(typeid(component).name()) + " on '" + original.name() +
                   "' is of an unregistered type and is left out of the copy.");
        continue;
      }
      Component& made = type->add(copy);
      made.SetEnabled(component.enabled());
      context_.Map(&component, &made);
      components_.push_back({&component, &made, type});
    }
    return copy;
  }

  Scene& scene_;
  reflect::CloneContext context_;
  std::vector<Copy> components_;
};

Scene& SceneFor(Node* parent) { return parent ? parent->sceneObject().scene() : Current<Scene>(); }
}  // namespace

SceneObject* Instantiate(const reflect::Prefab& prefab, Node* parent) {
  Scene& scene = SceneFor(parent);
  scene.BeginBuild();
  SceneObject* root = nullptr;
  {
    reflect::ObjectBuilder builder(scene);
    root = builder.BuildPrefab(prefab, parent);
    // Resolve runs only after a successful build, and both steps leave their fault in error().
    if (!root || !builder.Resolve()) {
      Log::Error(builder.error().Text());
      // A failed build may already have made objects, so they are destroyed while the scene's
      // build is still open.
      builder.Discard();
      root = nullptr;
    }
  }
  scene.EndBuild();
  return root;
}

SceneObject* Instantiate(std::string_view prefab, Node* parent) {
  // The name is checked before it is turned into a file path, so one that fails the check never
  // reaches the loader.
  if (!reflect::AssetDatabase::IsSafePath(prefab)) {
    Log::Error("Instantiate: \"" + std::string(prefab) + "\" is not a prefab name below prefabs/.");
    return nullptr;
  }
  reflect::ReadError fault;
  bool missing = false;
  const std::string file = reflect::Prefab::FileOf(prefab);
  const reflect::Prefab* found = reflect::Prefab::Load(file, fault, missing);
  if (!found) {
    Log::Error(missing ? "Instantiate: there is no prefab " + file + "." : fault.Text());
    return nullptr;
  }
  return Instantiate(*found, parent);
}

SceneObject& Instantiate(SceneObject& original, Node* parent) {
  // Without a parent the copy joins the original's scene, not the running world's as a prefab
  // would.
  Scene& scene = parent ? parent->sceneObject().scene() : original.scene();
  scene.BeginBuild();
  SceneObject& copy = Cloner(scene).Clone(original, parent);
  scene.EndBuild();
  return copy;
}

SceneObject& Instantiate(SceneObject& original, const Vec3& position, const Quat& rotation, Node* parent) {
  Scene& scene = parent ? parent->sceneObject().scene() : original.scene();
  scene.BeginBuild();
  SceneObject& copy = Cloner(scene).Clone(original, parent);
  // The pose is set before the build ends, so the hooks already see the final place.
  copy.node().SetPositionAndRotation(position, rotation);
  scene.EndBuild();
  return copy;
}

Component* detail::InstantiateComponent(Component& original, Node* parent) {
  Scene& scene = parent ? parent->sceneObject().scene() : original.scene();
  scene.BeginBuild();
  Cloner cloner(scene);
  // The whole object is cloned, not just the component, whose copy is then looked up in the
  // cloner's map.
  cloner.Clone(original.sceneObject(), parent);
  Component* copy = cloner.CopyOf(original);
  scene.EndBuild();
  // A component that was left out is not in the map, and the lookup then gives back the original
  // itself, which must not pass for a copy.
  return copy == &original ? nullptr : copy;
}

}  // namespace engine
