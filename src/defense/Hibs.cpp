/*
 * Turns the physics events of one body part into actions of its Enemy. A landing on ground or
 * fence schedules GetUp after a delay, and trigger zones start or stop climbing or make the enemy
 * fall. Delayed calls hold a Ref and check it again when they fire, because the body may be gone
 * or thrown again by then.
 */
#include "defense/Hibs.h"

#include <cstdint>

#include "defense/ActiveRD.h"
#include "defense/Enemy.h"
#include "economy/UIManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerController.h"

void Hibs::Describe(engine::reflect::TypeBuilder<Hibs>& type) {
  type.Field("_Enemy", &Hibs::_Enemy).Field("_Collider", &Hibs::_Collider).Field("isClimbed", &Hibs::isClimbed);
  type.Operation("GetEnemy", &Hibs::GetEnemy);
}

void Hibs::OnStart() {
  _uiManager = UIManager::Instance();
  _playerController = PlayerController::Instance();
  // Remembered because GetUp and GetEnemy switch the collider off; ReturnToStart puts this state
  // back.
  if (const engine::Collider* collider = _Collider.get()) colliderEnabledAtStart_ = collider->enabled();
}

void Hibs::ReturnToStart() {
  isClimbed = false;
  if (engine::Collider* collider = _Collider.get()) collider->SetEnabled(colliderEnabledAtStart_);
}

void Hibs::GetEnemy() {
  engine::Node* parent = node().parent();
  engine::Node* root = parent ? parent->parent() : nullptr;
  // The enemy is looked for two levels up; with no such node, or no Enemy on it, any earlier
  // reference is cleared.
  _Enemy = root ? root->sceneObject().GetComponent<Enemy>() : nullptr;
  engine::Ref<Hibs> self(this);
  engine::Tweens::DelayedCall(kGroundGetUpDelay, [self] {
    if (!self) return;
    if (engine::Collider* collider = self->_Collider.get()) collider->SetEnabled(false);
    if (Enemy* enemy = self->_Enemy.get()) enemy->FollowPlayer();
  });
}

void Hibs::OnContactEnter(const engine::Contact& contact) {
  if (!contact.collider) return;
  const engine::SceneObject& other = contact.collider->sceneObject();
  engine::Ref<Hibs> self(this);
  // A later knock-down throws the body again, and a later life starts it afresh; only this landing
  // of this life may then get it up.
  const int knockDown = _Enemy ? _Enemy->knockDowns() : 0;
  const std::uint32_t life = _Enemy ? _Enemy->life() : 0;
  // Both counts are copied at the landing and compared when the delay ends. If the body lands at
  // knock-down 2 and is thrown again, making it 3, the first call finds 3 instead of 2 and does
  // nothing; the next landing schedules its own.
  const auto stillThatKnockDown = [knockDown, life](const Hibs& hibs) {
    const Enemy* enemy = hibs._Enemy.get();
    return enemy && !enemy->isFall && enemy->life() == life && enemy->knockDowns() == knockDown;
  };
  if (other.CompareTag("Ground")) {
    engine::Tweens::DelayedCall(kGroundGetUpDelay, [self, stillThatKnockDown] {
      if (self && stillThatKnockDown(*self)) self->GetUp();
    });
  } else if (other.CompareTag("Fence")) {
    // A body caught on the fence waits longer: it may still slide off into a fall zone.
    engine::Tweens::DelayedCall(kFenceGetUpDelay, [self, stillThatKnockDown] {
      // The enemy may have got up by another path during the longer wait, so one already following
      // is left alone. The check before it also proves _Enemy is not null.
      if (self && stillThatKnockDown(*self) && !self->_Enemy->isFollow) self->GetUp();
    });
  }
}

void Hibs::GetUp() {
  if (!_Enemy) return;
  if (engine::Collider* collider = _Collider.get()) collider->SetEnabled(false);
  // Only an activated ragdoll is told to wait for a stable position; other states are kept.
  if (ActiveRD* ragdoll = _Enemy->_Ragdoll.get(); ragdoll && ragdoll->State == ActiveState::IsActivated)
    ragdoll->State = ActiveState::WaitForStablePosition;
  _Enemy->FollowPlayer();
}

void Hibs::OnTriggerEnter(engine::Collider& other) {
  Enemy* enemy = _Enemy.get();
  if (!enemy) return;
  const engine::SceneObject& zone = other.sceneObject();
  if (zone.CompareTag("StopClimb")) enemy->StopClimbing();
  // isClimbed lets one climb start, however many Climb zones are touched, until ReturnToStart
  // clears it.
  if (zone.CompareTag("Climb") && !isClimbed) {
    isClimbed = true;
    enemy->isClimbing = false;
    enemy->ClimbUp();
  }
  // A climbing enemy passes through fall zones unharmed, and one already falling is not dropped
  // twice.
  if (zone.CompareTag("Fall") && !enemy->isClimbing && !enemy->isFall) enemy->FallEnemy(node().position());
}
