#pragma once
#include <vector>

#include "platform/scene/Asset.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

// The pusher's stroke length in metres for each level of the distance station.
class PusherDistanceData : public engine::Asset {
 public:
  static void Describe(engine::reflect::TypeBuilder<PusherDistanceData>& type);

  std::vector<float> pusherDistance;
};
