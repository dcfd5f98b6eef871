/*
 * Stores a flipped active flag or an attached component first and then tells the scene, so the
 * scene's lifecycle code sees the new state.
 */
#include "platform/scene/SceneObject.h"

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), node_(*this) {}

SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
  // A single inactive ancestor makes this false, whatever the object's own flag.
  for (const Node* n = &node_; n; n = n->parent())
    if (!n->sceneObject().activeSelf_) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  scene_->OnActivityMaybeChanged(*this);
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.owner_ = this;
  contactHooks_ |= c.contactHooks_;
  // The move leaves the component where it is on the heap, so c stays valid for Register.
  components_.push_back(std::move(component));
  scene_->Register(c);
}

void SceneObject::KeepOnLoad() {
  if (node_.parent()) {
    Log::Warning("KeepOnLoad only works for root objects: " + name_ + " stays with its scene.");
    return;
  }
  keepOnLoad_ = true;
}

}  // namespace engine
