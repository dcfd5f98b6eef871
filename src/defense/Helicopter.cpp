#include "defense/Helicopter.h"

#include <cmath>
#include <string>

#include "framework/AnimatorParams.h"
#include "framework/Extentions.h"
#include "framework/GameController.h"
#include "framework/Tags.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Type.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "player/CameraFollow.h"
#include "player/PlayerController.h"
#include "player/PusherUpgrade.h"

using engine::Vec3;
using KORVEL::AnimatorParams;
using KORVEL::Extentions;

namespace {

constexpr int kUpperBodyLayer = 1;
constexpr std::string_view kLevelComplete = "Level Complete";

CameraFollow* CameraOf(const PlayerController* player) {
  if (player)
    if (CameraFollow* camera = player->_CameraFollow.get()) return camera;
  return CameraFollow::Instance();
}

}  // namespace

void Helicopter::Describe(engine::reflect::TypeBuilder<Helicopter>& type) {
  type.Field("playerPosition", &Helicopter::playerPosition)
      .Field("_playerController", &Helicopter::_playerController)
      .Field("helicopter", &Helicopter::helicopter)
      .Field("arrow", &Helicopter::arrow)
      .Field("trigger", &Helicopter::trigger)
      .Field("rotor", &Helicopter::rotor)
      .Field("rotorSpeed", &Helicopter::rotorSpeed)
      .Field("arriveOnWin", &Helicopter::arriveOnWin);
  type.Operation("Arrive", &Helicopter::Arrive)
      .Operation("GotoHelicopter", &Helicopter::GotoHelicopter)
      .Operation("Takeoff", &Helicopter::Takeoff);
}

// Out of sight until it is called in: no model, no arrow, no zone to walk into.
void Helicopter::OnStart() {
  SetZoneOpen(false);
  _playerController = PlayerController::Instance();
  if (const engine::Node* pointer = arrow.get()) arrowRestHeight_ = pointer->localPosition().y;
  SetArrowShown(false);
  if (engine::Node* model = helicopter.get()) Extentions::Hide(model->sceneObject());
  if (arriveOnWin) onGameFinish_ = GameController::OnGameFinish.Subscribe(this, &Helicopter::OnGameFinish);
}

// ---- the win flown out ---------------------------------------------------------------------

void Helicopter::OnGameFinish(bool isWin) {
  onGameFinish_.Reset();
  if (isWin) FlyOutTheWin();
}

// The dance has won the level. The victory screen waits for the helicopter to leave, the camera
// rises back to its play view so that the helicopter can be seen coming, and the player walks
// again once it has settled. Without a model, a zone, a seat or a player there is nothing to fly
// out: the screen shows at once, as in any level.
void Helicopter::FlyOutTheWin() {
  if (!helicopter || !trigger || !playerPosition || !_playerController) {
    engine::Log::Warning(
        "Helicopter \"" + CachedSceneObject->name() +
        "\" lacks its model, its boarding zone, its seat or a player to fly; the win is not flown out.");
    return;
  }
  if (stage_ != Stage::Hidden) return;
  if (GameController* game = GameController::Instance()) {
    game->HoldVictoryScreen();
    holdsVictory_ = true;
  }
  if (CameraFollow* camera = CameraOf(_playerController.get()))
    camera->ReturnToNormal(0.0f, kCameraBackTime, [follower = engine::Ref<CameraFollow>(camera)] {
      if (CameraFollow* c = follower.get()) {
        c->isStopFollow = false;
        c->SetEnabled(true);
      }
    });
  Arrive();
}

// ---- the flight in -------------------------------------------------------------------------

void Helicopter::Arrive() {
  engine::Node* model = helicopter.get();
  if (stage_ != Stage::Hidden || !model) return;
  stage_ = Stage::Arriving;
  const Vec3 spot = CachedNode->position();
  model->SetEulerAngles(kFlyingEuler);
  model->SetPosition({kArriveFromX, kFlightHeight, spot.z + kBesideSpot});
  Extentions::Show(model->sceneObject());
  SpinRotor();
  engine::Tweens::Move(*model, {spot.x, spot.y, spot.z + kBesideSpot}, kFlightTime)
      .SetId(*this)
      .OnComplete([self = engine::Ref<Helicopter>(this)] {
        if (Helicopter* h = self.get()) h->Settled();
      });
  engine::Tweens::Rotate(*model, kLandedEuler, kLevelOutTime).SetDelay(kLevelOutDelay).SetId(*this);
}

// Whoever boarded while it was still coming in is aboard already: no arrow, no zone.
void Helicopter::Settled() {
  if (stage_ != Stage::Arriving) return;
  stage_ = Stage::Waiting;
  SetArrowShown(true);
  SetZoneOpen(true);
  // After a win the player was dancing: on its feet again, it can walk in.
  if (PlayerController* player = _playerController.get()) player->EndDance();
}

void Helicopter::SpinRotor() {
  engine::Node* blades = rotor.get();
  if (!blades || rotorSpeed == 0.0f) return;
  const engine::Quat rest = blades->localRotation();
  const float turn = 360.0f / std::abs(rotorSpeed);
  const float sign = rotorSpeed > 0.0f ? 1.0f : -1.0f;
  engine::Tweens::Float(
      0.0f, 360.0f * sign, turn,
      [node = engine::NodeRef(blades), rest](float degrees) {
        if (engine::Node* n = node.get()) n->SetLocalRotation(rest * engine::AngleAxis(degrees, engine::axis::up));
      },
      &blades->sceneObject())
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1)
      .SetId(blades->sceneObject());
}

// ---- boarding ------------------------------------------------------------------------------

void Helicopter::OnTriggerEnter(engine::Collider& other) {
  if (!other.sceneObject().CompareTag(KORVEL::Tags::PLAYER)) return;
  if (stage_ != Stage::Waiting) return;
  SetArrowShown(false);
  GotoHelicopter();
}

void Helicopter::GotoHelicopter() {
  if (isBoarded || (stage_ != Stage::Arriving && stage_ != Stage::Waiting)) return;
  PlayerController* player = _playerController.get();
  engine::Node* seat = playerPosition.get();
  if (!player || !seat) return;
  isBoarded = true;
  stage_ = Stage::Boarding;
  SetZoneOpen(false);
  SetArrowShown(false);

  // Aboard, the character is the helicopter's passenger: no joystick, no physics, no pusher.
  player->SetEnabled(false);
  if (engine::Rigidbody* body = player->_rb.get()) {
    body->SetVelocity(Vec3(0.0f));
    body->SetIsKinematic(true);
  }
  if (PusherUpgrade* upgrade = player->_PusherUpgrade.get())
    for (const engine::NodeRef& part : upgrade->pusher)
      if (engine::Node* node = part.get()) Extentions::Hide(node->sceneObject());
  if (engine::Node* spring = player->spiral.get()) Extentions::Hide(spring->sceneObject());
  if (engine::Animator* anim = player->_anim.get()) {
    anim->SetLayerWeight(kUpperBodyLayer, 0.0f);
    anim->SetBool(AnimatorParams::Move, false);
    anim->SetBool(AnimatorParams::Jump, true);
  }
  if (engine::Collider* body = player->_Collider.get()) body->SetEnabled(false);
  if (engine::ParticleEffect* smoke = player->runSmoke.get()) Extentions::Hide(smoke->sceneObject());

  engine::Node& character = player->node();
  engine::Tweens::Rotate(character, seat->rotation(), kJumpTime).SetId(*this);
  engine::Tweens::Jump(character, seat->position(), kJumpHeight, 1, kJumpTime)
      .SetUpdate(engine::UpdateKind::Physics)
      .SetId(*this)
      .OnStart([self = engine::Ref<Helicopter>(this)] {
        engine::Tweens::DelayedCall(kSeatDelay, [self] {
          if (Helicopter* h = self.get()) h->TakeSeat();
        });
      })
      .OnComplete([self = engine::Ref<Helicopter>(this)] {
        if (Helicopter* h = self.get()) h->LandOnSeat();
      });
}

// The jump aimed at the seat as it was when the jump began; a helicopter still levelling out has
// carried the seat on a little since, so the passenger settles onto it where it now is.
void Helicopter::LandOnSeat() {
  PlayerController* player = _playerController.get();
  engine::Node* seat = playerPosition.get();
  if (player && seat && player->node().parent() == seat) player->node().SetLocalPosition(Vec3(0.0f));
}

// On the seat: the character rides along from here, sitting. Confetti, then the take-off, with
// the camera staying where it is.
void Helicopter::TakeSeat() {
  PlayerController* player = _playerController.get();
  engine::Node* seat = playerPosition.get();
  if (player && seat) {
    if (engine::Animator* anim = player->_anim.get()) {
      anim->SetBool(AnimatorParams::Jump, false);
      anim->SetBool(AnimatorParams::Sit, true);
    }
    player->node().SetParent(seat, true);
  }
  engine::Ref<Helicopter> self(this);
  engine::Tweens::DelayedCall(kConfettiDelay, [self] {
    Helicopter* h = self.get();
    CameraFollow* camera = h ? CameraOf(h->_playerController.get()) : nullptr;
    if (engine::ParticleEffect* confetti = camera ? camera->cofetti.get() : nullptr) confetti->Play();
  });
  engine::Tweens::DelayedCall(kTakeoffDelay, [self] {
    Helicopter* h = self.get();
    if (!h) return;
    h->Takeoff();
    if (CameraFollow* camera = CameraOf(h->_playerController.get())) camera->isStopFollow = true;
  });
}

// ---- the flight out ------------------------------------------------------------------------

void Helicopter::Takeoff() {
  engine::Node* model = helicopter.get();
  if (!model || stage_ == Stage::Hidden || stage_ == Stage::Leaving || stage_ == Stage::Gone) return;
  stage_ = Stage::Leaving;
  SetZoneOpen(false);
  SetArrowShown(false);
  engine::Tweens::Kill(engine::TweenId(*this));
  const Vec3 spot = CachedNode->position();
  engine::Tweens::Move(*model, {kLeaveToX, kFlightHeight, spot.z + kBesideSpot}, kFlightTime)
      .SetId(*this)
      .OnComplete([self = engine::Ref<Helicopter>(this)] {
        if (Helicopter* h = self.get()) h->Gone();
      });
  engine::Tweens::Rotate(*model, kFlyingEuler, kTiltTime).SetId(*this);
}

void Helicopter::Gone() {
  stage_ = Stage::Gone;
  engine::Log::Info(kLevelComplete);
  if (engine::Node* blades = rotor.get()) engine::Tweens::Kill(engine::TweenId(blades->sceneObject()));
  if (!holdsVictory_) return;
  holdsVictory_ = false;
  if (GameController* game = GameController::Instance()) game->ReleaseVictoryScreen();
}

// ---- parts ---------------------------------------------------------------------------------

Vec3 Helicopter::DoorPosition() const {
  const engine::Collider* zone = trigger.get();
  const Vec3 spot = CachedNode ? CachedNode->position() : Vec3(0.0f);
  if (!zone) return spot;
  const Vec3 middle = zone->bounds().center;
  return {middle.x, spot.y, middle.z};
}

void Helicopter::SetZoneOpen(bool open) {
  if (engine::Collider* zone = trigger.get()) zone->SetEnabled(open);
}

// The arrow bobs over the zone while it shows.
void Helicopter::SetArrowShown(bool shown) {
  engine::Node* pointer = arrow.get();
  if (!pointer) return;
  engine::SceneObject& object = pointer->sceneObject();
  engine::Tweens::Kill(engine::TweenId(object));
  Vec3 rest = pointer->localPosition();
  rest.y = arrowRestHeight_;
  pointer->SetLocalPosition(rest);
  if (!shown) {
    Extentions::Hide(object);
    return;
  }
  Extentions::Show(object);
  engine::Tweens::LocalMoveY(*pointer, arrowRestHeight_ + kArrowBob, kArrowBobTime)
      .SetEase(engine::Ease::InOutSine)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetId(object);
}
