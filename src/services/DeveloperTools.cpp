/*
 * Mirrors the developer mode switch onto the level list and the inspector. The subscription taken
 * in OnCreate drives Switch, and OnDestroy drops it because the event is static and outlives the
 * scene.
 */
#include "services/DeveloperTools.h"

#include "framework/Extentions.h"
#include "platform/core/Context.h"
#include "platform/devtools/Inspector.h"
#include "platform/reflect/Type.h"
#include "platform/scene/SceneObject.h"
#include "services/DeveloperOptions.h"

using KORVEL::Extentions;

void DeveloperTools::Describe(engine::reflect::TypeBuilder<DeveloperTools>& type) {
  type.Field("_levelList", &DeveloperTools::_levelList);
}

void DeveloperTools::OnCreate() {
  devMode_ = DeveloperOptions::OnSwitchedDevMode.Subscribe(this, &DeveloperTools::Switch);
  if (engine::SceneObject* list = _levelList.get()) Extentions::Hide(*list);
}

void DeveloperTools::Switch(bool on) {
  // Remembered for OnDestroy, which hides the inspector only when the last switch was to on.
  on_ = on;
  if (engine::SceneObject* list = _levelList.get()) {
    if (on) {
      Extentions::Show(*list);
    } else {
      Extentions::Hide(*list);
    }
  }
  // The inspector is looked up on each switch and may be absent; the list still follows the mode
  // then.
  if (auto* inspector = engine::TryCurrent<engine::Inspector>()) inspector->SetShown(on);
}

void DeveloperTools::OnDestroy() {
  devMode_.Reset();
  // The next scene starts outside developer mode; an inspector opened from the start stays.
  if (!on_) return;
  if (auto* inspector = engine::TryCurrent<engine::Inspector>()) inspector->SetShown(false);
}
