#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"

namespace KORVEL {

// A scene component that keeps its own node and object at hand from its creation on.
// Both live as long as the component.
class CachedBehaviour : public engine::Component {
 public:
  // Every override calls this first; the two fields are empty until it has run.
  void OnCreate() override;

  engine::Node* CachedNode = nullptr;
  engine::SceneObject* CachedSceneObject = nullptr;
};

}  // namespace KORVEL
