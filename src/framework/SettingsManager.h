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

// The settings screen: its buttons switch sound and vibration and open the outside links of the
// settings asset.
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

  // Says whether analytics events are written.
  engine::Ref<engine::Text> analyticsLabel;

 protected:
  // Applies the asset's sound switch to the audio output.
  void OnStart() override;

 private:
  void ShowAnalyticsStatus(bool on);
};

}  // namespace KORVEL
