/*
 * Passes parameter changes and state queries on to one animator. They all fetch it through Anim(),
 * so without an animator the setters do nothing and the queries return defaults.
 */
#include "framework/CachedAnimator.h"

#include "platform/core/Log.h"
#include "platform/reflect/Type.h"

namespace KORVEL {

void CachedAnimator::Describe(engine::reflect::TypeBuilder<CachedAnimator>& type) {
  type.Field("_anim", &CachedAnimator::_anim);
}

engine::Animator* CachedAnimator::Anim() const {
  engine::Animator* anim = _anim.get();
  if (!anim && !reportedMissing_) {
    // The flag is mutable so that const queries can report too, and it is not reset here:
    // per-frame calls without an animator log a single error.
    reportedMissing_ = true;
    engine::Log::Error("CachedAnimator on '" + name() + "' has no animator to drive.");
  }
  return anim;
}

void CachedAnimator::PlayAnim(const int& id) {
  if (engine::Animator* anim = Anim()) anim->SetTrigger(id);
}

void CachedAnimator::PlayAnim(const int& id, bool state) {
  if (engine::Animator* anim = Anim()) anim->SetBool(id, state);
}

void CachedAnimator::PlayAnim(const int& id, int value) {
  if (engine::Animator* anim = Anim()) anim->SetInteger(id, value);
}

void CachedAnimator::PlayAnim(const int& id, float value) {
  if (engine::Animator* anim = Anim()) anim->SetFloat(id, value);
}

void CachedAnimator::Rebind() {
  if (engine::Animator* anim = Anim()) anim->Rebind();
}

// False can mean that the parameter is off or that there is no animator; the caller cannot tell
// which.
bool CachedAnimator::GetBool(const int& id) const {
  const engine::Animator* anim = Anim();
  return anim && anim->GetBool(id);
}

engine::AnimatorStateInfo CachedAnimator::GetAnimStateInfo(int layer) const {
  const engine::Animator* anim = Anim();
  return anim ? anim->GetCurrentStateInfo(layer) : engine::AnimatorStateInfo{};
}

}  // namespace KORVEL
