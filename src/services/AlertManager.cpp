/*
 * Hands out alerts from a static pool and makes new copies of one template when the pool runs dry.
 * Notification and the save listener both go through GetAlert, which tries the pool first and
 * CreateAlert second, and ReleaseAlert puts a finished alert back. The pool, the template and the
 * list of made alerts are static, so OnCreate of the surviving manager sets them up afresh.
 */
#include "services/AlertManager.h"

#include <algorithm>

#include "framework/LevelManager.h"
#include "platform/core/Log.h"
#include "platform/reflect/Instantiate.h"
#include "platform/reflect/Resources.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/SaveHealth.h"
#include "platform/tween/TweenId.h"
#include "services/Alert.h"

void AlertManager::Describe(engine::reflect::TypeBuilder<AlertManager>& /*type*/) {}

void AlertManager::OnCreate() {
  // A second manager destroys its object and returns before touching the shared lists, which still
  // belong to the live one.
  if (AlertManager* live = _instance.get(); live && live != this) {
    scene().Destroy(sceneObject());
    return;
  }
  _instance = this;
  sceneObject().KeepOnLoad();
  CachedBehaviour::OnCreate();
  // The template and the emptied pool must be ready before SetListener below, since a waiting
  // notice goes through GetAlert at once.
  LoadTemplate();
  AlertPool.clear();
  AlertPool.reserve(kPoolCapacity);
  madeAlerts_.clear();
  LevelManager::SparedOnLevelChange = &AlertManager::IsAlertTween;
  // A notice raised before any scene (the store failing to open) is shown now.
  engine::SaveHealth::SetListener([](const std::string& notice) {
    // The listener is static in effect and can run with no manager alive; it then returns false,
    // as it does when no alert could be made.
    Alert* alert = _instance ? GetAlert() : nullptr;
    if (alert) alert->DoAnimation(notice, kSaveNoticeSeconds, 0.0f);
    return alert != nullptr;
  });
}

void AlertManager::LoadTemplate() {
  const engine::reflect::Prefab* prefab = engine::Resources::Load(kAlertTemplatePath);
  _alertTemplate = prefab && prefab->RootHas<Alert>() ? prefab : nullptr;
  if (!_alertTemplate)
    engine::Log::Error("The alert template " + std::string(kAlertTemplatePath) +
                       " is missing or holds no Alert; no alert will show.");
}

void AlertManager::Notification(const std::string& alertMessage, float duration, float delay) {
  if (Alert* alert = GetAlert()) alert->DoAnimation(alertMessage, duration, delay);
}

Alert* AlertManager::GetAlert() {
  while (!AlertPool.empty()) {
    // Alerts of a manager that is gone leave empty handles behind.
    Alert* alert = AlertPool.back().get();
    // Popped before the check, so an empty handle is discarded and the loop moves on to the next
    // one.
    AlertPool.pop_back();
    if (alert) return alert;
  }
  return CreateAlert();
}

Alert* AlertManager::CreateAlert() {
  AlertManager* manager = _instance.get();
  if (!manager) {
    engine::Log::Warning("No alert manager is in the scene; the alert is not shown.");
    return nullptr;
  }
  if (!_alertTemplate) return nullptr;
  engine::SceneObject* copy = engine::Instantiate(*_alertTemplate, manager->CachedNode);
  Alert* alert = copy ? copy->GetComponent<Alert>() : nullptr;
  // Recorded once, on creation; reuse from the pool adds no second entry, so IsAlertTween sees
  // each alert once.
  if (alert) madeAlerts_.emplace_back(alert);
  return alert;
}

void AlertManager::ReleaseAlert(Alert& alert) {
  alert.sceneObject().SetActive(false);
  if (AlertPool.size() < kPoolMaxSize) AlertPool.emplace_back(&alert);
}

bool AlertManager::IsAlertTween(const engine::TweenId& id) {
  return std::any_of(madeAlerts_.begin(), madeAlerts_.end(), [&id](const engine::Ref<Alert>& alert) {
    const Alert* live = alert.get();
    // A tween id built from the alert itself equals the id its showing runs under, so no ids need
    // storing.
    return live && engine::TweenId(*live) == id;
  });
}

std::size_t AlertManager::CountInactive() {
  return static_cast<std::size_t>(
      std::count_if(AlertPool.begin(), AlertPool.end(), [](const engine::Ref<Alert>& alert) { return bool(alert); }));
}
