/*
 * Declares a component that builds its level buttons at start by copying a template under a parent
 * node.
 */
#pragma once
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/NodeRef.h"

class LevelLoaderButton;
namespace engine::reflect {
template <class T>
class TypeBuilder;
}

// A developer-facing list with one button per level.
class LevelSelector : public engine::Component {
 public:
  // When unset, no buttons are made.
  engine::Ref<LevelLoaderButton> _levelLoaderBtnTemplate;
  engine::NodeRef _parent;

  static void Describe(engine::reflect::TypeBuilder<LevelSelector>& type);

 protected:
  void OnStart() override;
};
