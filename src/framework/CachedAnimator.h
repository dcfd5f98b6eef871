#pragma once
#include "framework/CachedBehaviour.h"
#include "platform/anim/Animator.h"
#include "platform/core/Ref.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}  // namespace engine::reflect

namespace KORVEL {

// A component that drives one animator's parameters by hashed id (the AnimatorParams table).
// Which animator is scene data; the class never looks one up itself.
class CachedAnimator : public CachedBehaviour {
 public:
  // `_anim`; components built on this one include it with Base<CachedAnimator>().
  static void Describe(engine::reflect::TypeBuilder<CachedAnimator>& type);

  // Sets a trigger, a bool, an integer or a float parameter, chosen by the argument's type.
  void PlayAnim(const int& id);
  void PlayAnim(const int& id, bool state);
  void PlayAnim(const int& id, int value);
  void PlayAnim(const int& id, float value);
  // A pointer (a text) would otherwise quietly pick the bool overload.
  void PlayAnim(const int&, const void*) = delete;
  void Rebind();
  bool GetBool(const int& id) const;
  engine::AnimatorStateInfo GetAnimStateInfo(int layer) const;

  engine::Ref<engine::Animator> _anim;

 private:
  // The animator, or null after reporting (once) that the scene gave none.
  engine::Animator* Anim() const;

  mutable bool reportedMissing_ = false;
};

}  // namespace KORVEL
