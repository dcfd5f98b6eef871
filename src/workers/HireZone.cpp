/*
 * Passes a trigger volume's enter and exit events on to the helper it names, which checks who
 * stepped in; without a helper, nothing happens.
 */
#include "workers/HireZone.h"

#include "platform/reflect/Type.h"
#include "workers/BombWorker.h"

void HireZone::Describe(engine::reflect::TypeBuilder<HireZone>& type) { type.Field("_helper", &HireZone::_helper); }

void HireZone::OnTriggerEnter(engine::Collider& other) {
  if (BombWorker* helper = _helper.get()) helper->EnterHireZone(other);
}

void HireZone::OnTriggerExit(engine::Collider& other) {
  if (BombWorker* helper = _helper.get()) helper->LeaveHireZone(other);
}
