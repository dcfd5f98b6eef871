/*
 * Runs a cannon from bomb delivery to shot. A carrier entering the delivery zone opens a delivery,
 * whose routine moves bombs one by one into the grid; each joins _BombCollectibles once it has
 * landed, and only bombs in that list can be fired. An enemy entering the target zone starts
 * Bombing, which fires the last bomb and books its own repeat while isEnemyFound holds.
 * LookAtEnemy turns the barrel in a separate endless routine. Delayed callbacks reach the cannon,
 * bombs and player through Refs that they test first.
 */
#include "defense/Canon.h"

#include <algorithm>
#include <string>

#include "defense/BombCollectible.h"
#include "defense/FieldOfView.h"
#include "defense/Hibs.h"
#include "economy/UIManager.h"
#include "framework/Extentions.h"
#include "framework/SoundConstants.h"
#include "framework/Tags.h"
#include "framework/TweenID.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/Type.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/GridLayoutGroup3D.h"
#include "platform/ui/UiImage.h"
#include "player/CameraFollow.h"
#include "player/FloatVariable.h"
#include "player/PlayerController.h"
#include "player/PusherUpgrade.h"
#include "player/Stacker.h"
#include "services/AudioManager.h"

using KORVEL::Extentions;

namespace {

constexpr float kLeaveCannonTime = 0.2f;
constexpr float kReenterDelay = 3.0f;
// The player and a worker or two: room for their deliveries is made once.
constexpr std::size_t kUsualCarriers = 4;

void SetShown(engine::SceneObject& object, bool shown) {
  if (shown) {
    Extentions::Show(object);
  } else {
    Extentions::Hide(object);
  }
}

// The Ref and NodeRef overloads skip an unset reference, so callers need no null check of their
// own.
void SetShown(const engine::NodeRef& node, bool shown) {
  if (engine::Node* n = node.get()) SetShown(n->sceneObject(), shown);
}

template <class C>
void SetShown(const engine::Ref<C>& component, bool shown) {
  if (C* c = component.get()) SetShown(c->sceneObject(), shown);
}

// Compares bounds, not exact shapes; an unset zone counts as not met.
bool BoundsMeet(const engine::Ref<engine::Collider>& zone, const engine::Collider& other) {
  const engine::Collider* z = zone.get();
  return z && z->bounds().Intersects(other.bounds());
}

}  // namespace

void Canon::Describe(engine::reflect::TypeBuilder<Canon>& type) {
  type.Base<WeaponStacker>();
  type.Field("isDebug", &Canon::isDebug)
      .Field("debugBombCount", &Canon::debugBombCount, {0, 1000})
      .Field("canon", &Canon::canon).Required()
      .Field("_GridLayoutGroup", &Canon::_GridLayoutGroup).Required()
      .Field("puttingTrigger", &Canon::puttingTrigger).Required()
      .Field("isFiring", &Canon::isFiring)
      .Field("isBombing", &Canon::isBombing)
      .Field("bombingTrigger", &Canon::bombingTrigger).Required()
      .Field("targetTrigger", &Canon::targetTrigger).Required()
      .Field("targetTransform", &Canon::targetTransform)
      .Field("firingPosition", &Canon::firingPosition)
      .Field("fireBombPosition", &Canon::fireBombPosition).Required()
      .Field("fireRay", &Canon::fireRay)
      .Field("bombingRate", &Canon::bombingRate)
      .Field("rotateSpeed", &Canon::rotateSpeed)
      .Field("fireBombDistance", &Canon::fireBombDistance)
      .Field("minMaxTransform", &Canon::minMaxTransform)
      .Field("fireSmoke", &Canon::fireSmoke)
      .Field("prePlayerPosition", &Canon::prePlayerPosition)
      .Field("isPlayerFiring", &Canon::isPlayerFiring)
      .Field("isEnemyFound", &Canon::isEnemyFound)
      .Field("defaultHeath", &Canon::defaultHeath)
      .Field("healthSpeed", &Canon::healthSpeed)
      .Field("health", &Canon::health)
      .Field("isBlast", &Canon::isBlast)
      .Field("emptyBombImage", &Canon::emptyBombImage)
      .Field("layer", &Canon::layer)
      .Field("_FieldOfView", &Canon::_FieldOfView).Required()
      .Field("_AudioSource", &Canon::_AudioSource);
  type.Property("isUnlock", &Canon::isUnlock_)
      .Operation("GotoDrive", &Canon::GotoDrive)
      .Operation("ResetCannon", &Canon::ResetCannon)
      .Operation("GetFromCannon", &Canon::GetFromCannon)
      .Operation("FlipCanon", &Canon::FlipCanon);
}

// The order matters: KeepLevelBombs decides which bombs stay, ArrangeHeldBombs shows just those,
// and the empty icon is set from the list that results.
void Canon::OnStart() {
  WeaponStacker::OnStart();
  // The instance id makes the tween id unique, so a shot stops the turn of this barrel and no
  // other.
  rotateTweenId_ = std::string(KORVEL::TweenID::CannonRotate) + std::to_string(GetInstanceID().value);
  deliveries_.Reserve(kUsualCarriers);
  health = defaultHeath ? defaultHeath->Value : 0.0f;
  if (UIManager* ui = _uiManager.get()) SetShown(ui->touchPad, false);
  SetShown(fireRay, false);
  KeepLevelBombs();
  ArrangeHeldBombs();
  TakeOperator();
  SetShown(emptyBombImage, _BombCollectibles.empty());
  StartRoutine(LookAtEnemy());
}

// Without isDebug the cannon starts with an empty list, whatever the level holds. With it,
// debugBombCount is clamped to the bombs placed: with 3 placed, 5 warns and keeps 3, -1 warns and
// keeps none, and 2 keeps the first two.
void Canon::KeepLevelBombs() {
  if (!isDebug) {
    _BombCollectibles.clear();
    return;
  }
  const int placed = static_cast<int>(_BombCollectibles.size());
  if (debugBombCount < 0 || debugBombCount > placed) {
    engine::Log::Warning("Canon " + sceneObject().name() + ": debugBombCount " + std::to_string(debugBombCount) +
                         " is outside the " + std::to_string(placed) + " bombs placed in the level; keeping " +
                         std::to_string(std::clamp(debugBombCount, 0, placed)));
  }
  _BombCollectibles.resize(static_cast<std::size_t>(std::clamp(debugBombCount, 0, placed)));
}

// The grid only places bombs when asked: a bomb in flight to its slot must not be snapped there.
void Canon::ArrangeHeldBombs() {
  engine::GridLayoutGroup3D* grid = _GridLayoutGroup.get();
  // Every grid child is hidden first and the kept bombs are shown again after, so bombs dropped
  // from the list do not stay visible in the grid.
  if (grid)
    for (engine::Node* child : grid->node().children()) Extentions::Hide(child->sceneObject());
  for (const engine::Ref<BombCollectible>& bomb : _BombCollectibles) SetShown(bomb, true);
  if (grid) {
    grid->SetEnabled(false);
    grid->SetItemsPlaceThemselves(true);
  }
}

// Once isOperatorUnlock is set, ResetCannon returns at once, so firing mode stays on.
void Canon::TakeOperator() {
  isOperatorUnlock = true;
  GotoDrive();
  SetShown(firingPosition, true);
}

void Canon::GotoDrive() {
  if (engine::Collider* trigger = bombingTrigger.get()) trigger->SetEnabled(false);
  isPlayerFiring = true;
  isFiring = true;
  SetShown(fireRay, true);
  // The ray's object is shown but its renderer is off, so the ray itself is not drawn.
  if (engine::MeshRenderer* ray = fireRay.get()) ray->SetEnabled(false);
}

// The ray runs along the node's right axis for fireBombDistance and sets isEnemyFound afresh each
// frame, firing or not. What the trigger events write to that flag therefore lasts only until the
// next update.
void Canon::OnUpdate() {
  isEnemyFound =
      engine::Physics::Raycast(CachedNode->position(), CachedNode->right(), fireBombDistance, layer).has_value();
  if (!isFiring) return;
  engine::UiImage* icon = emptyBombImage.get();
  CameraFollow* camera = _cameraFollow.get();
  if (icon && camera) icon->node().LookAt(camera->node().position());
}

// Never ends by itself. Without a visible target or a bomb it looks again after 0.5 s; after a
// turn it also waits 0.2 s, so turns start about 0.7 s apart and the 0.3 s tween is over before
// the next begins.
engine::Routine Canon::LookAtEnemy() {
  for (;;) {
    co_await Extentions::WaitFor(kAimInterval);
    const FieldOfView* view = _FieldOfView.get();
    if (!view || view->visibleTargets.empty() || _BombCollectibles.empty()) continue;
    engine::Node* barrel = canon.get();
    engine::Node* target = view->visibleTargets.front().get();
    if (barrel && target) engine::Tweens::TurnToFace(*barrel, target->position(), kAimTurnTime).SetId(rotateTweenId_);
    co_await Extentions::WaitFor(kAimHold);
  }
}

// The event does not tell which zone was entered, so the bounds tests decide: targetTrigger for a
// shot, puttingTrigger for a delivery. A carrier that arrives with an empty stack starts no
// delivery by staying; it has to enter again with bombs.
void Canon::OnTriggerEnter(engine::Collider& other) {
  if (isFiring && !isBombing && other.sceneObject().CompareTag("Enemy") && BoundsMeet(targetTrigger, other)) Bombing();
  Stacker* stacker = other.sceneObject().GetComponent<Stacker>();
  if (stacker && isUnlock_ && !stacker->isTriggered && !stacker->IsEmpty() && BoundsMeet(puttingTrigger, other))
    OpenDelivery(*stacker);
}

void Canon::OnTriggerStay(engine::Collider& other) {
  if (!isEnemyFound && other.sceneObject().GetComponent<Hibs>()) isEnemyFound = true;
}

// A delivery once begun goes on wherever the carrier walks, until it is empty or the cannon full;
// its flag stays set meanwhile, so that walking back in starts no second one.
void Canon::OnTriggerExit(engine::Collider& other) {
  engine::SceneObject& object = other.sceneObject();
  if (object.GetComponent<Hibs>()) isEnemyFound = false;
  if (object.CompareTag(KORVEL::Tags::PLAYER))
    if (PlayerController* player = _player.get()) player->HideWeaponEnterRing();
}

void Canon::OnDisable() {
  deliveries_.CloseAll();
}

// The delivery must be open before the routine starts, because the routine looks it up first and
// quits when it finds none.
void Canon::OpenDelivery(Stacker& stacker) {
  deliveries_.Open(stacker);
  StartRoutine(PuttingCollectibles(stacker));
}

// One bomb every kPutInterval while the carrier has bombs and the cannon has room.
engine::Routine Canon::PuttingCollectibles(Stacker& _stacker) {
  const StationDeliveries::Delivery* opened = deliveries_.Find(_stacker);
  if (!opened) co_return;
  // Only the ticket is kept across the waits. The carrier may vanish between two bombs, so the
  // reference passed in is not used after this lookup, and each round finds the delivery and its
  // carrier again.
  const std::uint32_t ticket = opened->ticket;
  for (;;) {
    const StationDeliveries::Delivery* delivery = deliveries_.Find(ticket);
    Stacker* stacker = delivery ? delivery->carrier.get() : nullptr;
    if (!stacker || !TakeOneBomb(*stacker)) break;
    co_await Extentions::WaitFor(kPutInterval);
  }
  deliveries_.Close(ticket);
}

// Room is measured with the bombs still in the air. A bomb leaves every 0.15 s but counts only
// after 0.36 s, so one carrier can have three on the way; testing the landed ones alone would let
// the grid overfill.
bool Canon::TakeOneBomb(Stacker& stacker) {
  if (BombsTakenIn() >= maxCapacity) return false;
  // Carriers hold bombs only; anything else stays where it is and ends the delivery.
  BombCollectible* bomb = stacker.TakeTop<BombCollectible>();
  if (!bomb) return false;
  SetShown(emptyBombImage, false);
  // The stacking sound plays only for the player's own stack, not for other carriers.
  PlayerController* player = _player.get();
  if (player && player->_Stacker.get() == &stacker) {
    if (AudioManager* audio = _audioManager.get()) audio->Play(KORVEL::SoundConstants::Clip_StackUp);
  }
  if (engine::GridLayoutGroup3D* grid = _GridLayoutGroup.get()) {
    // The bomb has to be a child of the grid before the layout is updated, and the layout has to
    // be updated before the bomb starts its move, so that a slot is ready for it.
    bomb->CachedNode->SetParent(&grid->node(), true);
    grid->UpdateLayout();
  }
  bomb->TweenCollectible(false);
  ++bombsLanding_;
  engine::Tweens::DelayedCall(kCountLag,
                              [self = engine::Ref<Canon>(this), landing = engine::Ref<BombCollectible>(bomb)] {
                                if (Canon* cannon = self.get()) {
                                  // Lowered even when the bomb has gone in the meantime; otherwise
                                  // its place would stay taken for good.
                                  --cannon->bombsLanding_;
                                  if (BombCollectible* landed = landing.get()) cannon->CountLandedBomb(*landed);
                                }
                              });
  return true;
}

// A bomb counts, and can be fired, once it has landed in its slot. Shots fired meanwhile may have
// moved its slot, so it settles where the grid has it now.
void Canon::CountLandedBomb(BombCollectible& bomb) {
  bomb.SnapToSlot();
  _BombCollectibles.emplace_back(&bomb);
}

// Fires one bomb and books the next attempt bombingRate seconds later. The chain ends when that
// attempt finds isEnemyFound false or the list empty; after that, an enemy entering targetTrigger
// starts it again.
void Canon::Bombing() {
  if (_BombCollectibles.empty()) return;
  SetShown(emptyBombImage, false);
  // Stops a turn still under way, so the barrel does not swing on while the bomb leaves.
  engine::Tweens::Kill(rotateTweenId_);
  isBombing = true;
  ResetBombing();
  if (engine::ParticleEffect* smoke = fireSmoke.get()) smoke->Play();
  if (engine::AudioSource* sound = _AudioSource.get()) sound->Play();
  // The last bomb in goes first. It leaves the list before RearrangeHeldBombs runs, which would
  // otherwise snap it out of its flight and back into a slot.
  const engine::Ref<BombCollectible> fired = _BombCollectibles.back();
  _BombCollectibles.pop_back();
  if (BombCollectible* bomb = fired.get()) Launch(*bomb);
  RearrangeHeldBombs();
  if (_BombCollectibles.empty()) SetShown(emptyBombImage, true);
  engine::Tweens::DelayedCall(bombingRate, [self = engine::Ref<Canon>(this)] {
    if (Canon* cannon = self.get(); cannon && cannon->isEnemyFound) cannon->Bombing();
  });
}

// The flight carries the bomb's own identity: a blast releases the bomb and kills the flight, so
// a bomb taken again from the pool is never moved on by its former shot.
void Canon::Launch(BombCollectible& bomb) {
  bomb.RemoveMeFromStack();
  engine::Node& node = *bomb.CachedNode;
  if (const engine::Node* muzzle = fireBombPosition.get()) Extentions::SetPosition(node, *muzzle);
  bomb.isCannonBomb = true;
  // The target is fixed at launch and does not follow an enemy. With the defaults the bomb covers
  // 20 units at 20 units per second, so it lands after one second.
  const engine::Vec3 end = node.position() + node.forward() * fireBombDistance;
  engine::Tweens::Move(node, end, kBombSpeed)
      .SetSpeedBased()
      .SetId(engine::TweenId(bomb))
      .OnComplete([flying = engine::Ref<BombCollectible>(&bomb)] {
        BombCollectible* landed = flying.get();
        // A bomb that is no longer active when the flight ends is left alone.
        if (landed && landed->sceneObject().activeInHierarchy()) landed->Blast(false);
      });
}

void Canon::RearrangeHeldBombs() {
  engine::GridLayoutGroup3D* grid = _GridLayoutGroup.get();
  if (!grid) return;
  // The layout is computed first, since SnapToSlot puts each bomb where the grid now has it.
  grid->UpdateLayout();
  for (const engine::Ref<BombCollectible>& held : _BombCollectibles)
    if (BombCollectible* bomb = held.get()) bomb->SnapToSlot();
}

// isBombing holds back only new shots from OnTriggerEnter; the repeat booked in Bombing does not
// look at it.
void Canon::ResetBombing() {
  engine::Tweens::DelayedCall(bombingRate, [self = engine::Ref<Canon>(this)] {
    if (Canon* cannon = self.get()) cannon->isBombing = false;
  });
}

void Canon::ResetCannon() {
  if (isOperatorUnlock) return;
  SetShown(fireRay, false);
  isFiring = false;
  UIManager* ui = _uiManager.get();
  if (ui) SetShown(ui->touchPad, false);
  isPlayerFiring = false;
  if (ui) SetShown(ui->getOutButton, false);
}

void Canon::GetFromCannon() {
  if (!isPlayerFiring) return;
  ResetCannon();
  if (engine::UiImage* icon = emptyBombImage.get())
    if (engine::Node* holder = icon->node().parent()) Extentions::Hide(holder->sceneObject());
  PlayerController* player = _player.get();
  if (!player) return;
  // The player's collider is off for the 0.2 s move and the 3 s that PutPlayerBack adds, about 3.2
  // s in all.
  player->ToggleCollider(false);
  engine::Tweens::Move(player->node(), prePlayerPosition, kLeaveCannonTime)
      .OnComplete([self = engine::Ref<Canon>(this), seated = engine::Ref<PlayerController>(player)] {
        Canon* cannon = self.get();
        PlayerController* p = seated.get();
        if (cannon && p) cannon->PutPlayerBack(*p);
      });
}

// After the delay the player's collider and bombingTrigger come back together. The player is
// handled first and apart from the cannon, so the collider returns even if the cannon has gone.
void Canon::PutPlayerBack(PlayerController& player) {
  player.LeaveSeat();
  engine::Tweens::DelayedCall(kReenterDelay,
                              [self = engine::Ref<Canon>(this), seated = engine::Ref<PlayerController>(&player)] {
                                if (PlayerController* p = seated.get()) p->ToggleCollider(true);
                                if (Canon* cannon = self.get())
                                  if (engine::Collider* trigger = cannon->bombingTrigger.get())
                                    trigger->SetEnabled(true);
                              });
}

// Mirrors the barrel's first two children, or fewer if it has fewer, through the barrel's origin:
// (1, 0.5, 0) becomes (-1, -0.5, 0). A second call puts them back.
void Canon::FlipCanon() {
  engine::Node* barrel = canon.get();
  if (!barrel) return;
  for (int i = 0; i < std::min(2, barrel->childCount()); ++i) {
    engine::Node* child = barrel->GetChild(i);
    child->SetLocalPosition(-child->localPosition());
  }
}
