#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "framework/CachedBehaviour.h"
#include "platform/core/Ref.h"

namespace engine::reflect {
class Prefab;
template <class T>
class TypeBuilder;
}  // namespace engine::reflect

class Alert;

namespace engine {
class TweenId;
}

// Draws short text alerts that float up the screen and fade out, reached from anywhere through
// Notification. One manager lives from its first creation to the end of the application, across
// scene loads (it sits on a root canvas); later copies remove themselves. Alerts come from a pool
// and go back to it when their showing ends, so any number can be on screen at once. The manager
// also shows the storage's notice when progress cannot be saved.
class AlertManager : public KORVEL::CachedBehaviour {
 public:
  static constexpr std::string_view kAlertTemplatePath = "UI/AlertPrefab";
  static constexpr std::size_t kPoolCapacity = 10;
  static constexpr std::size_t kPoolMaxSize = 10000;  // free alerts kept; more are left hidden
  // How long the notice that progress cannot be saved stays.
  static constexpr float kSaveNoticeSeconds = 4.0f;

  static void Describe(engine::reflect::TypeBuilder<AlertManager>& type);

  // Shows `alertMessage` floating for `duration` seconds after `delay` seconds.
  static void Notification(const std::string& alertMessage, float duration, float delay);

  // The alert pool. Get hands out the alert released last, or a new copy of the template under
  // the manager (nullptr without a live manager or a template). Release hides the alert and keeps
  // it for reuse; it does not check whether the alert is already in the pool.
  static Alert* GetAlert();
  static void ReleaseAlert(Alert& alert);
  static std::size_t CountInactive();

  void OnCreate() override;

  // True for the id of an alert's showing.
  static bool IsAlertTween(const engine::TweenId& id);

 private:
  static Alert* CreateAlert();
  static void LoadTemplate();

  static inline engine::Ref<AlertManager> _instance;
  // Kept by the asset database (valid until it is reset); empty when the file holds no Alert.
  static inline const engine::reflect::Prefab* _alertTemplate = nullptr;
  static inline std::vector<engine::Ref<Alert>> AlertPool;
  // Every alert the manager has made, showing or not: their tweens outlive level changes.
  static inline std::vector<engine::Ref<Alert>> madeAlerts_;
};
