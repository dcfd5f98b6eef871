#pragma once
#include <string_view>
#include <type_traits>

#include "platform/core/Math.h"
#include "platform/reflect/Prefab.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"

namespace engine {

// Copies of templates. Every copy is built inside one build of its scene: its hooks run once all
// of its fields are set (at once when the scene is running, at the end of a scene load when one
// is being built). A copy keeps the name of what it copies.

// A new instance of `prefab` under `parent` (a root when null) in the parent's scene, or the
// running world's. Nothing after logging a fault of the prefab's data.
SceneObject* Instantiate(const reflect::Prefab& prefab, Node* parent = nullptr);
// The prefab "enemies/Simple" (prefabs/enemies/Simple.prefab.json).
SceneObject* Instantiate(std::string_view prefab, Node* parent = nullptr);

// A copy of the live object and everything below it: names, tags, layers, active flags, local
// poses, enabled flags and every described field of every component. References that point
// into the copied tree point at the copies; references outside it stay; callback lists are
// bound to the copies. Components of unregistered types are left out (logged). The copy's
// local pose under `parent` is the original's.
SceneObject& Instantiate(SceneObject& original, Node* parent = nullptr);
// The same, placed at a world position and rotation.
SceneObject& Instantiate(SceneObject& original, const Vec3& position, const Quat& rotation, Node* parent = nullptr);

namespace detail {
Component* InstantiateComponent(Component& original, Node* parent);
}

// A copy of the component's object; the copy's counterpart of `original` (nothing when its type
// is not registered, so it could not be copied).
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(T& original, Node* parent = nullptr) {
  return static_cast<T*>(detail::InstantiateComponent(original, parent));
}

}  // namespace engine
