#pragma once
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace engine {
class Text;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

namespace KORVEL {

// The settings screen: its buttons switch sound and vibration, whose labels show how each stands,
// and open the outside links of the settings asset.
class SettingsManager : public engine::Component {
 public:
  static void Describe(engine::reflect::TypeBuilder<SettingsManager>& type);

  void ToggleSound();
  void ToggleVibrate();
  // Analytics events on or off; the label of the settings screen shows which.
  void ToggleAnalytics();
  void OpenPrivacyPolicy();
  void OpenAppURL();
  void OpenMoreGames();

  engine::Ref<engine::Text> soundLabel;
  engine::Ref<engine::Text> vibrateLabel;
  // Says whether analytics events are written.
  engine::Ref<engine::Text> analyticsLabel;

 protected:
  // Takes the remembered switches (where the asset allows) and applies them to the audio output,
  // the vibration and the analytics.
  void OnStart() override;

 private:
  void ShowSwitches();
};

}  // namespace KORVEL
