/*
 * Runs a helper through a repeating cycle: it waits on its stand under a looping bubble, is hired,
 * works a timed bomb run and resets. isUnlock marks a hire and gates the bubble, the hire zone and
 * the ad. The walking itself belongs to BombCarrier, which asks this class for the shelf, station
 * and stack and calls GoHome when it finds the time is up. The countdown does not interrupt a
 * walk; it sets isTimeOut, which the run reads at its next decision. OnStart must have stored the
 * home pose before a hire can end, because GoHome and ResetHelper both use it.
 */
#include "workers/BombWorker.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "defense/WeaponStacker.h"
#include "economy/UIManager.h"
#include "framework/AnimatorParams.h"
#include "framework/Extentions.h"
#include "framework/Tags.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/Type.h"
#include "services/AdManager.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "player/CameraFollow.h"
#include "player/PlayerController.h"
#include "player/ResourceManager.h"
#include "player/Stacker.h"

using engine::Vec3;
using KORVEL::Extentions;

namespace {

// An unset reference is skipped, so a helper may lack some of its optional scene nodes.
void SetShown(const engine::NodeRef& node, bool shown) {
  if (engine::Node* n = node.get()) n->sceneObject().SetActive(shown);
}

}  // namespace

void BombWorker::Describe(engine::reflect::TypeBuilder<BombWorker>& type) {
  type.Base<BombCarrier>();
  type.Field("price", &BombWorker::price, {0, 1000000000})
      .Field("source", &BombWorker::source)
      .Field("_WeaponStackers", &BombWorker::_WeaponStackers)
      .Field("_Stacker", &BombWorker::_Stacker)
      .Field("waitCount", &BombWorker::waitCount)
      .Field("initialPosition", &BombWorker::initialPosition)
      .Field("initialRotation", &BombWorker::initialRotation)
      .Field("isHolding", &BombWorker::isHolding)
      .Field("_CapsuleCollider", &BombWorker::_CapsuleCollider)
      .Field("helpTime", &BombWorker::helpTime)
      .Field("adTimer", &BombWorker::adTimer)
      .Field("timerTextBg", &BombWorker::timerTextBg)
      .Field("timerText", &BombWorker::timerText)
      .Field("priceText", &BombWorker::priceText)
      .Field("isTimeOut", &BombWorker::isTimeOut)
      .Field("isReset", &BombWorker::isReset)
      .Field("isUnlock", &BombWorker::isUnlock)
      .Field("hireNow", &BombWorker::hireNow)
      .Field("stand", &BombWorker::stand)
      .Field("IsFirstTime", &BombWorker::IsFirstTime)
      .Field("freeText", &BombWorker::freeText)
      .Field("adText", &BombWorker::adText)
      .Field("isEnter", &BombWorker::isEnter);
  type.Operation("Unlock", &BombWorker::Unlock)
      .Operation("UnlockHelper", &BombWorker::UnlockHelper)
      .Operation("AdUnlock", &BombWorker::AdUnlock)
      .Operation("ResetHelper", &BombWorker::ResetHelper)
      .Operation("TweenHireNow", &BombWorker::TweenHireNow)
      .Operation("GetRoutes", &BombWorker::GetRoutes);
}

// Fractions are cut off, so 89.9 s gives "01:29"; zero, negative and NaN input gives "00:00". The
// upper clamp keeps the cast within int and the text within the buffer: 359999 s gives "5999:59",
// seven characters and the terminator.
std::string BombWorker::CountdownText(float seconds) {
  const int total = seconds > 0.0f ? static_cast<int>(std::min(seconds, 359999.0f)) : 0;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", total / 60, total % 60);
  return text;
}

void BombWorker::OnCreate() {
  BombCarrier::OnCreate();
  // Named before TweenHireNow below, which tags its tweens with this step's id.
  bubbleStep_.Name("TweenHireNow", *this);
  SetCarrying(0.0f);
  // The agent stays off while the helper waits on its stand; Unlock switches it on and ResetHelper
  // off again.
  if (engine::NavMeshAgent* agent = Agent()) agent->SetEnabled(false);
  TweenHireNow();
  if (engine::Text* label = priceText.get()) label->SetText(Extentions::Abbreviate(price));
}

void BombWorker::OnStart() {
  _playerController = PlayerController::Instance();
  _cameraFollow = CameraFollow::Instance();
  _uiManager = UIManager::Instance();
  SetShown(stand, true);
  SetShown(timerTextBg, false);
  // This pose is the home GoHome walks to and ResetHelper restores; it replaces whatever the level
  // data held in these fields.
  initialPosition = node().position();
  initialRotation = node().rotation();
  SetCarrying(0.0f);
  // A kind set in the level data is kept; only a stack without one becomes a bomb stack.
  if (Stacker* stack = _Stacker.get(); stack && stack->carries == CollectibleType::None)
    stack->carries = CollectibleType::Bomb;
  // Written as a negation so that NaN is reported as well as zero and negative lengths.
  if (!(helpTime > 0.0f))
    engine::Log::Warning(Path() + ": a hire of " + std::to_string(helpTime) + " s ends as soon as it starts.");
}

void BombWorker::OnUpdate() {
  engine::Node* label = timerTextBg.get();
  const CameraFollow* camera = _cameraFollow.get();
  if (label && camera && label->sceneObject().activeInHierarchy()) label->LookAt(camera->node().position());
  NavAgent::OnUpdate();
}

void BombWorker::SetCarrying(float weight) const {
  if (const Stacker* stack = _Stacker.get()) WorkerSteps::SetCarryingPose(*stack, weight);
}

void BombWorker::SetWave(bool waving) const {
  const Stacker* stack = _Stacker.get();
  if (engine::Animator* animator = stack ? stack->_anim.get() : nullptr)
    animator->SetBool(KORVEL::AnimatorParams::Wave, waving);
}

// ---- waiting for a hire ----------------------------------------------------------------------

void BombWorker::TweenHireNow() {
  // This also ends the loop: the last shrink calls this method again, and a hired helper starts no
  // new round.
  if (isUnlock) return;
  engine::Node* bubble = hireNow.get();
  if (!bubble) return;
  // A call during a running round replaces it; otherwise two loops would scale the same bubble.
  engine::Tweens::Kill(bubbleStep_.id());
  bubble->SetLocalScale(Vec3(0.0f));
  const engine::Ref<BombWorker> self(this);
  // A round takes 7.75 s: 5 s of delay, 1 s to pop up, 0.75 s of hold and 1 s to shrink. The
  // callbacks hold a Ref and check it, since the helper may be gone by the time they run.
  engine::Tweens::Scale(*bubble, Vec3(1.0f), kBubblePopTime)
      .SetEase(engine::Ease::OutBack)
      .SetDelay(kBubbleDelay)
      .SetId(bubbleStep_.id())
      .OnStart([self] {
        BombWorker* helper = self.get();
        if (!helper) return;
        helper->SetWave(true);
        // Carries the bubble's id too, so killing that id also drops the call that ends the wave.
        engine::Tweens::DelayedCall(kWaveTime, [self] {
          if (BombWorker* waving = self.get()) waving->SetWave(false);
        }).SetId(helper->bubbleStep_.id());
      })
      .OnComplete([self] {
        BombWorker* helper = self.get();
        engine::Node* shown = helper ? helper->hireNow.get() : nullptr;
        if (!shown) return;
        engine::Tweens::Scale(*shown, Vec3(0.0f), kBubblePopTime)
            .SetEase(engine::Ease::OutBack)
            .SetDelay(kBubbleHold)
            .SetId(helper->bubbleStep_.id())
            .OnComplete([self] {
              if (BombWorker* again = self.get()) again->TweenHireNow();
            });
      });
}

void BombWorker::EnterHireZone(engine::Collider& other) {
  if (!other.sceneObject().CompareTag(KORVEL::Tags::PLAYER) || isEnter || isUnlock) return;
  // Set before the wallet is looked at, so a player who cannot pay is told once per visit;
  // LeaveHireZone clears it.
  isEnter = true;
  UIManager* wallet = _uiManager.get();
  // A free hire needs no wallet at all. Otherwise the exact price is enough: with a price of 500,
  // 499 is refused and 500 starts the ring.
  if (!IsFirstTime && (!wallet || wallet->money < price)) {
    if (wallet) wallet->ShowNotification(kNotEnoughMoney);
    return;
  }
  const engine::Ref<BombWorker> self(this);
  ring_.Start(*this, adTimer.get(), kHireSeconds, ChargeRing::Direction::Fills, Path(), [self] {
    if (BombWorker* helper = self.get()) helper->Hire();
  });
}

// Stepping out before the ring is full calls the hire off, and nothing has been paid by then.
void BombWorker::LeaveHireZone(engine::Collider& other) {
  if (!other.sceneObject().CompareTag(KORVEL::Tags::PLAYER)) return;
  ring_.Stop();
  isEnter = false;
}

// The ring is full. The wallet may have been spent meanwhile, so the price is looked at again;
// the payment is stored with the wallet at once, as every purchase is.
void BombWorker::Hire() {
  if (engine::UiImage* ring = adTimer.get()) ring->SetFillAmount(0.0f);
  // The helper may have been hired by another route, such as an ad, while the ring filled; leaving
  // here keeps the player from paying for that.
  if (isUnlock) return;
  // Must be read before Unlock, which clears IsFirstTime; after it, the free hire would be
  // charged.
  if (!IsFirstTime) {
    UIManager* wallet = _uiManager.get();
    if (!wallet || wallet->money < price) {
      // isEnter stays set: no further word until the player steps out and back in.
      if (wallet) wallet->ShowNotification(kNotEnoughMoney);
      return;
    }
    wallet->SetMoney(-price);
    wallet->SaveMoney();
  }
  Unlock();
  isEnter = false;
}

void BombWorker::UnlockHelper() { Unlock(); }

void BombWorker::AdUnlock() {
  if (isUnlock) return;
  const engine::Ref<BombWorker> self(this);
  // The reward may arrive much later. A helper that is gone by then is skipped, and one hired
  // meanwhile is left as it is by the check in Unlock.
  AdManager::ShowRewarded(RewardType::UnlockProp, [self](RewardType) {
    if (BombWorker* helper = self.get()) helper->UnlockHelper();
  });
}

// ---- the hire --------------------------------------------------------------------------------

void BombWorker::Unlock() {
  if (isUnlock) return;
  SetShown(stand, false);
  // Any kind of hire uses up the free one, including one through an ad or a scene binding.
  IsFirstTime = false;
  SetShown(freeText, false);
  SetShown(adText, true);
  // The agent has to be on before GotoPickup below gives it a target.
  if (engine::NavMeshAgent* agent = Agent()) agent->SetEnabled(true);
  isUnlock = true;
  // Cleared before GotoPickup, which would otherwise send the helper straight home.
  isTimeOut = false;
  engine::Tweens::Kill(bubbleStep_.id());
  // The kill above may have dropped the delayed call that lowers the arm, so the wave is ended
  // here.
  SetWave(false);
  SetShown(hireNow, false);
  SetShown(timerTextBg, true);
  StartCountdown();
  GotoPickup();
  SetCarrying(0.0f);
}

// helpTime is both the length of a hire and its running clock. hireLength_ keeps the length while
// the tween counts helpTime down, and it is written back when the hire ends.
void BombWorker::StartCountdown() {
  countdown_.Kill(false);
  hireLength_ = helpTime;
  // No whole second is negative, so the first ShowCountdown is sure to write the label.
  shownSeconds_ = -1;
  ShowCountdown(helpTime);
  countdown_ = engine::Tweens::Float(
                   helpTime, 0.0f, std::max(hireLength_, 0.0f),
                   [this](float left) {
                     helpTime = left;
                     ShowCountdown(left);
                   },
                   this)
                   .SetEase(engine::Ease::Linear)
                   .OnComplete([this] {
                     // Only the flag is raised; the run sees it at its next GotoPickup, at a
                     // station that refuses bombs, or when its polls at the drop point run out.
                     isTimeOut = true;
                     helpTime = hireLength_;
                   });
}

// The label changes once a second, so the countdown makes no text every frame.
void BombWorker::ShowCountdown(float seconds) {
  // Cut off the same way as in CountdownText, so the two agree: 60 s shows "01:00", 59.98 s
  // changes it to "00:59", and 59.5 s leaves the label alone.
  const int whole = seconds > 0.0f ? static_cast<int>(seconds) : 0;
  if (whole == shownSeconds_) return;
  shownSeconds_ = whole;
  if (engine::Text* label = timerText.get()) label->SetText(CountdownText(seconds));
}

void BombWorker::GotoPickup() {
  // With the flag cleared, PickingItem presents the stack to the shelf anew on arrival.
  if (Stacker* stack = _Stacker.get()) stack->isTriggered = false;
  if (isTimeOut) {
    GoHome();
    return;
  }
  BombCarrier::GotoPickup();
}

// Goes back through GotoPickup, where the base class would repeat PickingItem. That way a helper
// whose time runs out beside a shelf that does not fill it notices within 2 s.
void BombWorker::WaitAtShelf() {
  const engine::Ref<BombWorker> self(this);
  shelfCheck_.Schedule(kShelfCheckSeconds, [self] {
    if (self) self->GotoPickup();
  });
}

// Whatever it still carries goes back to the pools where it stands; then home to the stand.
void BombWorker::GoHome() {
  // Comes first, so no pending retry or poll can redirect the walk home.
  CancelSteps();
  if (Stacker* stack = _Stacker.get()) WorkerSteps::ReturnCarried(*stack);
  SetCarrying(0.0f);
  const engine::Ref<BombWorker> self(this);
  SetAgentTarget(initialPosition, initialRotation, [self] {
    if (self) self->ResetHelper();
  });
}

void BombWorker::ResetHelper() {
  CancelSteps();
  ring_.Stop();
  // A reset in mid-hire finds helpTime partly counted down: with 22 s left of 60, the 60 is put
  // back. A countdown that ran out has already restored it.
  if (countdown_.IsActive()) {
    countdown_.Kill(false);
    helpTime = hireLength_;
  }
  countdown_ = engine::Tween();
  shownSeconds_ = -1;
  if (engine::Node* bubble = hireNow.get()) {
    // Scaled to nothing before it is shown, so the bubble does not appear at full size ahead of
    // its pop.
    bubble->SetLocalScale(Vec3(0.0f));
    bubble->sceneObject().SetActive(true);
  }
  if (engine::NavMeshAgent* agent = Agent()) agent->SetEnabled(false);
  isTimeOut = false;
  isReset = false;
  // Has to be false before TweenHireNow at the end, which returns at once for a hired helper.
  isUnlock = false;
  waitCount = 0;
  SetShown(stand, true);
  // Back on its stand exactly, whatever short of it the walk home ended.
  node().SetPositionAndRotation(initialPosition, initialRotation);
  SetShown(timerTextBg, false);
  SetMove(false);
  if (Stacker* stack = _Stacker.get()) {
    // GoHome has usually emptied the stack already, but this method can also be called directly as
    // an operation.
    WorkerSteps::ReturnCarried(*stack);
    stack->isTriggered = false;
  }
  SetCarrying(0.0f);
  // The helper asks to be hired again.
  TweenHireNow();
}

void BombWorker::GetRoutes() {
  _Stacker = sceneObject().GetComponent<Stacker>();
  // The helper's own group first, then the level around it.
  for (engine::Node* around = node().parent(); around; around = around->parent()) {
    // Looks at the direct children of each ancestor, not deeper, and climbs until both are found.
    // The nearest group wins, and a shelf or station that is already set is kept.
    for (engine::Node* child : around->children()) {
      if (!source)
        if (ResourceManager* shelf = child->sceneObject().GetComponent<ResourceManager>()) source = shelf;
      if (!_WeaponStackers)
        if (WeaponStacker* station = child->sceneObject().GetComponent<WeaponStacker>()) _WeaponStackers = station;
    }
    if (source && _WeaponStackers) return;
  }
  // When both are missing, the warning names the shelf.
  if (!source || !_WeaponStackers)
    engine::Log::Warning(Path() + ": GetRoutes found no " + std::string(!source ? "shelf" : "station") + " around it.");
}

// These three may return null. BombCarrier then warns and looks again for a missing shelf or
// station, while a missing stack leaves it waiting.
ResourceManager* BombWorker::Shelf() const { return source.get(); }
WeaponStacker* BombWorker::Station() const { return _WeaponStackers.get(); }
Stacker* BombWorker::Carried() const { return _Stacker.get(); }
