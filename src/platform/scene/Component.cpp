/*
 * Forwards a component's queries to its owning object and turns a change of its enabled flag into
 * OnEnable or OnDisable through the scene. owner_ starts null, so node, scene, name and the
 * routine starts need a component already attached to an object.
 */
#include "platform/scene/Component.h"

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace engine {

Component::~Component() = default;

Node& Component::node() const { return owner_->node(); }
Scene& Component::scene() const { return owner_->scene(); }
const std::string& Component::name() const { return owner_->name(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Here only the flag is kept. For a component not yet created, or one on an inactive object,
  // Scene::Activate reads enabled_ later and delivers OnEnable then.
  if (!owner_->lifecycleActive_ || stage_ == Stage::New || destroyRequested_) return;
  if (enabled)
    scene().DeliverEnable(*this);
  else
    scene().DeliverDisable(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && IsAlive() && owner_->lifecycleActive_ && owner_->activeInHierarchy();
}

void Component::StartRoutine(Routine& routine) {
  if (!owner_->activeInHierarchy() || !IsAlive()) {
    Log::Error("A routine cannot start on " + owner_->name() + ": the object is inactive.");
    return;
  }
  routines_.StartBorrowed(routine);
}

std::uint64_t Component::StartRoutine(Routine&& routine) {
  if (!owner_->activeInHierarchy() || !IsAlive()) {
    Log::Error("A routine cannot start on " + owner_->name() + ": the object is inactive.");
    return 0;
  }
  return routines_.StartOwned(std::move(routine));
}

void Component::StopRoutine(Routine& routine) { routines_.Stop(routine); }
void Component::StopRoutine(std::uint64_t id) { routines_.Stop(id); }
void Component::StopAllRoutines() { routines_.StopAll(); }

}  // namespace engine
