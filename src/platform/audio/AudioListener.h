#pragma once
#include "platform/scene/Component.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}  // namespace engine::reflect

namespace engine {

// The ears of the scene, usually on the camera: spatial sources are heard from its node. With
// none enabled the listener stands at the world origin facing +Z; with several, the first
// enabled one hears.
class AudioListener : public Component {
 public:
  static void Describe(reflect::TypeBuilder<AudioListener>& type);

  ~AudioListener() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
