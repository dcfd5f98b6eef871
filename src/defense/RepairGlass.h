#pragma once
#include "economy/ChargeRing.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace engine {
class Text;
class UiImage;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

class AudioManager;
class Glass;
class UIManager;

// The paid repair zone beside a broken glass pane: standing in it fills the ring for
// kRepairTime seconds, then the glass's price is paid and the pane comes back. Without the money
// the player is told so once and must step out and in again to try anew.
class RepairGlass : public engine::Component {
 public:
  static constexpr float kRepairTime = 1.0f;
  static constexpr const char* kNotEnoughMoney = "NOT ENOUGH MONEY";

  static void Describe(engine::reflect::TypeBuilder<RepairGlass>& type);

  void Repair();
  bool Charging() const { return ring_.Running(); }

  engine::Ref<Glass> _Glass;
  engine::Ref<engine::UiImage> slider;
  engine::Ref<engine::Text> priceText;
  bool isEnter = false;
  int price = 0;
  engine::Ref<UIManager> _uiManager;
  engine::Ref<AudioManager> _audioManager;

 protected:
  void OnStart() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnDisable() override;

 private:
  bool Affordable();
  ChargeRing ring_;
};
