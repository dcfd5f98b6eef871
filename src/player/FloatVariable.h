#pragma once
#include "platform/scene/Asset.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

// One tunable number shared by every object that references the asset (a jump height, a pace).
class FloatVariable : public engine::Asset {
 public:
  static void Describe(engine::reflect::TypeBuilder<FloatVariable>& type);

  float Value = 0.0f;
};
