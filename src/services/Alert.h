#pragma once
#include <string>

#include "framework/CachedBehaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace engine {
class CanvasGroup;
class Text;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

// One on-screen alert: after a delay its message floats 100 units up the screen while it fades
// out, then it goes back to the alert manager's pool (which hides it).
class Alert : public KORVEL::CachedBehaviour {
 public:
  static constexpr float kRise = 100.0f;

  static void Describe(engine::reflect::TypeBuilder<Alert>& type);

  // Shows `message` from the start position at full alpha; it floats for `lifeTime` seconds
  // after `delay` seconds. A showing alert starts over.
  void DoAnimation(const std::string& message, float lifeTime, float delay);
  void StartAnimation();

  void OnCreate() override;

 private:
  engine::Ref<engine::CanvasGroup> _cg;
  engine::Ref<engine::Text> _alertText;
  float _lifeTime = 1.0f;
  float _delay = 0.5f;
  engine::Vec3 _startPos{0.0f};  // local; every showing starts here
};
