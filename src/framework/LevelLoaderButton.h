#pragma once
#include <string>

#include "platform/scene/Component.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

// A button of the level list: loads the level it stands for.
class LevelLoaderButton : public engine::Component {
 public:
  int Index = 0;

  // The text of the first label on the button or below it.
  void SetText(const std::string& text);
  void OnClick();

  static void Describe(engine::reflect::TypeBuilder<LevelLoaderButton>& type);
};
