/*
 * Turns the key name into a key code once, on start, and checks that code on each update, so
 * changing `key` later has no effect on the shortcut.
 */
#include "services/DeveloperKey.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/KeyNames.h"
#include "platform/reflect/Type.h"

void DeveloperKey::Describe(engine::reflect::TypeBuilder<DeveloperKey>& type) {
  type.Field("key", &DeveloperKey::key).Field("onKeyDown", &DeveloperKey::onKeyDown);
}

void DeveloperKey::OnStart() {
  keyCode_ = engine::KeyFromName(key);
  if (!keyCode_)
    engine::Log::Error("DeveloperKey on " + name() + ": unknown key name \"" + key + "\"; it does nothing.");
}

void DeveloperKey::OnUpdate() {
  if (keyCode_ && engine::Input::GetKeyDown(*keyCode_)) onKeyDown.Invoke();
}
