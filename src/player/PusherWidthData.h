#pragma once
#include <vector>

#include "platform/scene/Asset.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

// The pusher's scale along its local Y for each level of the width station.
class PusherWidthData : public engine::Asset {
 public:
  static void Describe(engine::reflect::TypeBuilder<PusherWidthData>& type);

  std::vector<float> pusherWidth;
};
