#pragma once
#include "platform/core/Ref.h"
#include "platform/scene/SceneObject.h"

namespace engine {

// A reference to a scene node held through its object, so it reads empty once that is gone.
class NodeRef {
 public:
  NodeRef() = default;
  NodeRef(Node* node) : object_(node ? &node->sceneObject() : nullptr) {}  // NOLINT: like a pointer
  NodeRef(Node& node) : NodeRef(&node) {}

  Node* get() const {
    SceneObject* object = object_.get();
    return object ? &object->node() : nullptr;
  }
  Node* operator->() const { return get(); }
  Node& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const NodeRef& other) const { return object_ == other.object_; }

  const Ref<SceneObject>& object() const { return object_; }

 private:
  Ref<SceneObject> object_;
};

}  // namespace engine
