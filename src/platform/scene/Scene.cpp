/*
 * Drives the life of a scene's objects and components from creation to release. An activation, a
 * registration or the end of a build leads to Create and DeliverEnable, which queues the component
 * for RunPendingStarts; the frame hook loops then call only components that have been started.
 * Destruction takes two steps: Destroy marks and queues, and SweepDestroyed delivers the last
 * hooks and frees the memory, so raw pointers in the lists stay usable until that sweep. The
 * frameHookMembers_ lists are filtered copies of components_, so a change to one must be matched
 * in the other.
 */
#include "platform/scene/Scene.h"

#include <algorithm>

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() { DestroyAll(true); }

SceneObject& Scene::CreateObject(std::string name, Node* parent) {
  objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject& object = *objects_.back();
  if (building()) {
    object.awaitingBuild_ = true;
    builtObjects_.push_back(&object);
  }
  if (parent) {
    object.node().SetParent(parent, false);  // also settles its activity
  } else {
    OnActivityMaybeChanged(object);
  }
  return object;
}

void Scene::Register(Component& component) {
  components_.push_back(&component);
  for (std::size_t slot = 0; slot < kFrameHookCount; ++slot)
    if (UsesHookSlot(component, slot)) frameHookMembers_[slot].push_back(&component);
  SceneObject& owner = component.sceneObject();
  if (owner.awaitingBuild_ || !owner.lifecycleActive_) return;
  Create(component);
  // OnCreate may have disabled this component, deactivated its object or destroyed either, so the
  // conditions are read again before OnEnable.
  if (component.enabled_ && owner.lifecycleActive_ && component.IsAlive()) DeliverEnable(component);
}

void Scene::BeginBuild() { ++buildDepth_; }

void Scene::EndBuild() {
  // Builds nest: with two BeginBuild calls open, the first EndBuild takes the depth from 2 to 1
  // and returns, and the second reaches 0 and releases the hooks for the objects of both.
  if (--buildDepth_ > 0) return;
  std::vector<SceneObject*> built = std::move(builtObjects_);
  builtObjects_.clear();
  // Every flag is cleared before the first hook runs, because Register and OnActivityMaybeChanged
  // ignore objects still awaiting the build, and a hook may touch an object later in the list.
  for (SceneObject* object : built) object->awaitingBuild_ = false;
  for (SceneObject* object : built) {
    // A hook of an earlier object may already have destroyed or activated this one.
    if (!object->IsAlive() || object->lifecycleActive_) continue;
    if (object->activeInHierarchy()) Activate(*object);
  }
  RunPendingStarts();
}

void Scene::OnActivityMaybeChanged(SceneObject& root) {
  if (root.awaitingBuild_) return;
  const bool active = root.activeInHierarchy() && !root.destroyRequested_;
  // lifecycleActive_ records what the components were last told, so comparing it with the current
  // state makes repeated calls harmless: hooks run only on a real change.
  if (active != root.lifecycleActive_) {
    if (active)
      Activate(root);
    else
      Deactivate(root);
  }
  // Children may change even when the root does not (a re-parented subtree).
  for (std::size_t i = 0; i < root.node().children().size(); ++i)
    OnActivityMaybeChanged(root.node().children()[i]->sceneObject());
}

void Scene::Activate(SceneObject& object) {
  object.lifecycleActive_ = true;
  // Hooks may add components or deactivate the object, so size and flag are read on each turn. A
  // component added meanwhile has had its hooks from Register, and the stage and callbacksEnabled_
  // checks keep it from getting them twice.
  for (std::size_t i = 0; i < object.components_.size() && object.lifecycleActive_; ++i) {
    Component& c = *object.components_[i];
    if (!c.IsAlive()) continue;
    if (c.stage_ == Component::Stage::New) Create(c);
    if (c.enabled_ && object.lifecycleActive_ && c.IsAlive() && !c.callbacksEnabled_) DeliverEnable(c);
  }
}

void Scene::Deactivate(SceneObject& object) {
  object.lifecycleActive_ = false;
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.callbacksEnabled_) DeliverDisable(c);
    // Stopped for disabled components too, since disabling a component leaves its routines
    // running.
    c.routines_.StopAll();
  }
}

void Scene::Create(Component& component) {
  component.stage_ = Component::Stage::Created;
  component.OnCreate();
}

void Scene::DeliverEnable(Component& component) {
  component.callbacksEnabled_ = true;
  component.OnEnable();
  // The stage is tested after OnEnable and stays Created until OnStart is due, so a component
  // enabled again after its start is not queued again.
  if (component.stage_ == Component::Stage::Created) pendingStarts_.emplace_back(component);
}

void Scene::DeliverDisable(Component& component) {
  component.callbacksEnabled_ = false;
  component.OnDisable();
}

void Scene::RunPendingStarts() {
  while (!pendingStarts_.empty()) {
    std::swap(pendingStarts_, startBuffer_);
    for (const Ref<Component>& ref : startBuffer_) {
      Component* c = ref.get();
      // A component enabled, disabled and enabled again before its start is queued twice; the
      // first entry moves it to Started and the second is skipped here. One that is disabled now
      // loses its entry, and its next DeliverEnable queues it again.
      if (!c || c->stage_ != Component::Stage::Created || !c->callbacksEnabled_) continue;
      c->stage_ = Component::Stage::Started;
      c->OnStart();
    }
    startBuffer_.clear();
  }
}

template <class Hook>
void Scene::ForEachStarted(Hook hook) {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->stage_ == Component::Stage::Started && c->callbacksEnabled_ && !c->destroyRequested_) hook(*c);
  }
}

void Scene::RunFrameHook(FrameHook hook, void (Component::*call)()) {
  // The hook's bit position picks the list: kLateUpdateHook is 4, which has two trailing zero
  // bits, so its members are in slot 2.
  std::vector<Component*>& members = frameHookMembers_[HookSlot(hook)];
  for (std::size_t i = 0; i < members.size(); ++i) {
    Component* c = members[i];
    if (c->stage_ == Component::Stage::Started && c->callbacksEnabled_ && !c->destroyRequested_) (c->*call)();
  }
}

void Scene::RefillFrameHooks() {
  for (std::size_t slot = 0; slot < kFrameHookCount; ++slot) {
    std::vector<Component*>& members = frameHookMembers_[slot];
    members.clear();
    for (Component* c : components_)
      if (UsesHookSlot(*c, slot)) members.push_back(c);
  }
}

void Scene::RunPhysicsHooks() { RunFrameHook(Component::kPhysicsStepHook, &Component::OnPhysicsStep); }
void Scene::RunUpdate() { RunFrameHook(Component::kUpdateHook, &Component::OnUpdate); }
void Scene::RunLateUpdate() { RunFrameHook(Component::kLateUpdateHook, &Component::OnLateUpdate); }
void Scene::RunGui() { RunFrameHook(Component::kGuiHook, &Component::OnGui); }

void Scene::NotifyFocus(bool hasFocus) {
  ForEachStarted([&](Component& c) { c.OnApplicationFocus(hasFocus); });
}

void Scene::NotifyQuit() {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    // Unlike the focus notice, this also reaches components that are enabled but have not had
    // OnStart yet.
    if (c->stage_ != Component::Stage::New && c->callbacksEnabled_ && !c->destroyRequested_) c->OnApplicationQuit();
  }
}

void Scene::Destroy(Component& component) {
  if (component.destroyRequested_) return;
  component.destroyRequested_ = true;
  component.MarkGone();
  destroyedComponents_.push_back(&component);
}

void Scene::MarkDestroyed(SceneObject& object) {
  if (object.destroyRequested_) return;
  object.destroyRequested_ = true;
  object.MarkGone();
  for (auto& c : object.components_) {
    if (c->destroyRequested_) continue;
    c->destroyRequested_ = true;
    c->MarkGone();
  }
  // Descendants are marked but not queued; the sweep reaches them through the queued root.
  for (Node* child : object.node().children()) MarkDestroyed(child->sceneObject());
}

void Scene::Destroy(SceneObject& object) {
  if (object.destroyRequested_) return;
  MarkDestroyed(object);
  destroyedObjects_.push_back(&object);
}

void Scene::ReleaseComponent(Component& c) {
  if (c.callbacksEnabled_) DeliverDisable(c);
  if (c.stage_ != Component::Stage::New) {
    // Going back to New also lets a component be released twice, as happens when a child and then
    // its parent are destroyed in one frame.
    c.stage_ = Component::Stage::New;  // OnDestroy once
    c.OnDestroy();
  }
  c.routines_.Clear();
}

void Scene::SweepDestroyed() {
  if (destroyedObjects_.empty() && destroyedComponents_.empty()) return;
  // Hooks first; they may destroy more, so repeat until nothing new is marked.
  std::vector<Component*> components;
  std::vector<SceneObject*> objects;
  while (!destroyedObjects_.empty() || !destroyedComponents_.empty()) {
    std::vector<Component*> lone = std::move(destroyedComponents_);
    destroyedComponents_.clear();
    std::vector<SceneObject*> roots = std::move(destroyedObjects_);
    destroyedObjects_.clear();
    for (Component* c : lone) {
      if (c->sceneObject().destroyRequested_) continue;  // goes with its object
      ReleaseComponent(*c);
      components.push_back(c);
    }
    for (SceneObject* root : roots) {
      std::vector<SceneObject*> subtree{root};
      // The list grows while it is walked, so parents come before children: a root A with children
      // B and C, and D under B, gives A, B, C, D.
      for (std::size_t i = 0; i < subtree.size(); ++i)
        for (Node* child : subtree[i]->node().children()) subtree.push_back(&child->sceneObject());
      for (SceneObject* o : subtree) {
        o->lifecycleActive_ = false;
        for (std::size_t k = 0; k < o->components_.size(); ++k) ReleaseComponent(*o->components_[k]);
        objects.push_back(o);
      }
    }
  }
  // Unlink, then free: no freed node is ever touched through a parent or child pointer.
  std::erase_if(components_, [](Component* c) { return c->destroyRequested_; });
  for (std::vector<Component*>& members : frameHookMembers_)
    std::erase_if(members, [](Component* c) { return c->destroyRequested_; });
  for (Component* c : components) {
    auto& list = c->sceneObject().components_;
    std::erase_if(list, [&](const std::unique_ptr<Component>& owned) { return owned.get() == c; });
  }
  for (SceneObject* o : objects) {
    Node& node = o->node();
    // Only a surviving parent needs its child list edited; a dying one has its own cleared in this
    // loop.
    if (node.parent_ && !node.parent_->sceneObject().destroyRequested_) std::erase(node.parent_->children_, &node);
    node.parent_ = nullptr;
    node.children_.clear();
  }
  std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->destroyRequested_; });
}

void Scene::DestroyAll(bool includeKept) {
  for (SceneObject* root : RootObjects())
    if (includeKept || !root->keepOnLoad_) Destroy(*root);
  SweepDestroyed();
}

void Scene::HandOverKept(Scene& next) {
  std::vector<std::unique_ptr<SceneObject>> staying;
  for (auto& object : objects_) {
    // Objects marked for destruction stay behind, because this scene's queue still points at them.
    if (object->destroyRequested_) {
      staying.push_back(std::move(object));
      continue;
    }
    // The root's flag decides for the whole subtree, so a flagged child under an unflagged root
    // stays.
    const bool kept = object->node().root().sceneObject().keepOnLoad_;
    (kept ? next.objects_ : staying).push_back(std::move(object));
  }
  objects_ = std::move(staying);
  std::vector<Component*> remaining;
  for (Component* c : components_) {
    SceneObject& owner = c->sceneObject();
    if (!owner.destroyRequested_ && owner.node().root().sceneObject().keepOnLoad_) {
      next.components_.push_back(c);
    } else {
      remaining.push_back(c);
    }
  }
  components_ = std::move(remaining);
  for (auto& object : next.objects_) object->scene_ = &next;
  RefillFrameHooks();
  next.RefillFrameHooks();
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (o->IsAlive() && o->tag() == tag && o->activeInHierarchy()) return o.get();
  return nullptr;
}

std::vector<SceneObject*> Scene::FindObjectsWithTag(std::string_view tag) const {
  std::vector<SceneObject*> found;
  FindObjectsWithTag(tag, found);
  return found;
}

void Scene::FindObjectsWithTag(std::string_view tag, std::vector<SceneObject*>& found) const {
  found.clear();
  for (const auto& o : objects_)
    if (o->IsAlive() && o->tag() == tag && o->activeInHierarchy()) found.push_back(o.get());
}

SceneObject* Scene::Find(std::string_view name) const {
  for (const auto& o : objects_)
    if (o->IsAlive() && o->name() == name && o->activeInHierarchy()) return o.get();
  return nullptr;
}

std::vector<SceneObject*> Scene::RootObjects() const {
  std::vector<SceneObject*> roots;
  // Inactive objects and those marked for destruction are included, unlike in the find methods.
  for (const auto& o : objects_)
    if (!o->node().parent()) roots.push_back(o.get());
  return roots;
}

}  // namespace engine
