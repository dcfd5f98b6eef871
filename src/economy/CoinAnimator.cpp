/*
 * Makes copies of a coin picture and tweens them to a destination. Waking resolves the canvas, the
 * coin to copy and the area for random positions; if that fails, the component is disabled and
 * AnimateCoins does nothing. AnimateCoins starts one of three routines, which differ in where
 * coins appear and when they leave. Each routine sends its coins through NewCoin and Fly, and a
 * landing ends in ShakeDestination, which destroys the coin and lowers the in-flight count that
 * NewCoin raised.
 */
#include "economy/CoinAnimator.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "framework/Extentions.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/reflect/Instantiate.h"
#include "platform/reflect/Type.h"
#include "platform/render/TextureLibrary.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/TweenTable.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"

using engine::Vec2;
using engine::Vec3;
using KORVEL::Extentions;

void CoinAnimator::Describe(engine::reflect::TypeBuilder<CoinAnimator>& type) {
  type.Base<KORVEL::Singleton<CoinAnimator>>();
  type.Field("_coinSimulationType", &CoinAnimator::_coinSimulationType)
      .Field("_destination", &CoinAnimator::_destination)
      .Field("_origin", &CoinAnimator::_origin)
      .Field("_useTemplate", &CoinAnimator::_useTemplate)
      .Field("_coinImageTemplate", &CoinAnimator::_coinImageTemplate)
      .Field("_coinSprite", &CoinAnimator::_coinSprite)
      .Field("_useCustomArea", &CoinAnimator::_useCustomArea)
      .Field("_canvas", &CoinAnimator::_canvas)
      .Field("_customArea", &CoinAnimator::_customArea)
      .Field("_useDefaultSize", &CoinAnimator::_useDefaultSize)
      .Field("_shouldBeInsideTheArea", &CoinAnimator::_shouldBeInsideTheArea)
      .Field("_size", &CoinAnimator::_size)
      .Field("_shakeAmount", &CoinAnimator::_shakeAmount)
      .Field("_amount", &CoinAnimator::_amount, {0, 1000})
      .Field("_delay", &CoinAnimator::_delay, {0, 60})
      .Field("_timeToReachDestination", &CoinAnimator::_timeToReachDestination, {0, 60})
      .Field("_ignoreTimeScale", &CoinAnimator::_ignoreTimeScale);
  type.Operation("AnimateCoins", &CoinAnimator::AnimateCoins);
}

void CoinAnimator::OnAwake() {
  ready_ = SetUp();
  if (!ready_) SetEnabled(false);
}

bool CoinAnimator::SetUp() {
  // Only logged: set-up goes on without a picture, while the checks below end it.
  if (!_useTemplate && _coinSprite.empty()) engine::Log::Error("Coin Sprite is empty.");
  if (_useTemplate && !_coinImageTemplate) {
    engine::Log::Error("Coin Image Prefab is null.");
    return false;
  }
  if (_useCustomArea && !_customArea) {
    engine::Log::Error("You want to use custom area but the area field is empty.");
    return false;
  }
  // The built coin lives under the canvas, so the canvas comes first.
  if (!ResolveCanvas()) {
    engine::Log::Error("Please drag the main canvas of the scene to _canvas.");
    return false;
  }
  if (!_useTemplate) BuildCoinImage();

  engine::Node& canvas = *_canvas.get();
  // The first source that exists wins: custom area, reference resolution of the canvas scaler,
  // then the canvas's own rectangle. With none of them Width and Height keep the values they had,
  // 0 by default, which leaves random positions no spread.
  if (_useCustomArea) {
    const Vec2 area = _customArea->size();
    Width = area.x, Height = area.y;
  } else if (const auto* scaler = canvas.sceneObject().GetComponentInParent<engine::CanvasScaler>()) {
    Width = scaler->referenceResolution().x, Height = scaler->referenceResolution().y;
  } else if (const auto* rect = canvas.sceneObject().GetComponent<engine::RectTransform>()) {
    Width = rect->size().x, Height = rect->size().y;
  }
  if (_shouldBeInsideTheArea) {
    const Vec2 coin = CoinSize();
    Width = std::max(0.0f, Width - coin.x * 0.5f);
    Height = std::max(0.0f, Height - coin.y * 0.5f);
  }
  return true;
}

// Tries the assigned canvas, then this object if it carries a scaler, then a scaler found in the
// scene, and stores the result so that later calls stop at the first test.
bool CoinAnimator::ResolveCanvas() {
  if (_canvas) return true;
  if (sceneObject().GetComponent<engine::CanvasScaler>()) {
    _canvas = &node();
    return true;
  }
  if (const auto* scaler = sceneObject().scene().FindObjectOfType<engine::CanvasScaler>()) {
    _canvas = &scaler->sceneObject().node();
    return true;
  }
  return false;
}

// A template gives its rectangle, a built coin the picture's pixel size or _size; a missing
// rectangle or picture counts as zero size rather than as a failure.
Vec2 CoinAnimator::CoinSize() const {
  if (_useTemplate) {
    const engine::SceneObject* coin = _coinImageTemplate.get();
    const auto* rect = coin ? coin->GetComponent<engine::RectTransform>() : nullptr;
    return rect ? rect->size() : Vec2(0.0f);
  }
  if (_useDefaultSize) {
    const engine::TextureImage* picture = engine::TextureLibrary::Get(engine::TextureLibrary::Find(_coinSprite));
    return picture ? Vec2(static_cast<float>(picture->width), static_cast<float>(picture->height)) : Vec2(0.0f);
  }
  return _size;
}

void CoinAnimator::BuildCoinImage() {
  engine::SceneObject& coin = sceneObject().scene().CreateObject("CoinImage", _canvas.get());
  coin.SetActive(false);
  auto& rect = coin.AddComponent<engine::RectTransform>();
  rect.SetAnchoredPosition(Vec2(0.0f));
  rect.SetSize(CoinSize());
  auto& image = coin.AddComponent<engine::UiImage>();
  image.SetSprite(_coinSprite);
  image.SetPreserveAspect(true);
  // A coin passing over a button must not take its press.
  image.SetRaycastTarget(false);
  _coinImage = &coin;
}

float CoinAnimator::RandomX() const { return engine::Random::Range(-Width / 2.0f, Width / 2.0f); }
float CoinAnimator::RandomY() const { return engine::Random::Range(-Height / 2.0f, Height / 2.0f); }

void CoinAnimator::AnimateCoins() {
  // A call during an earlier payout starts another routine beside it; nothing here stops the
  // first.
  if (!ready_ || !enabled()) return;
  switch (_coinSimulationType) {
    case CoinSimulationType::Linear:
      StartRoutine(QueueSimulation());
      break;
    case CoinSimulationType::Crowd:
      StartRoutine(CrowdSimulation());
      break;
    case CoinSimulationType::Both:
      StartRoutine(MixSimulation());
      break;
  }
}

engine::SceneObject* CoinAnimator::NewCoin() {
  engine::SceneObject* original = _useTemplate ? _coinImageTemplate.get() : _coinImage.get();
  engine::Node* parent = _useCustomArea && _customArea ? &_customArea->node() : _canvas.get();
  if (!original || !parent) return nullptr;
  engine::SceneObject& coin = engine::Instantiate(*original, parent);
  coin.SetName("Coin");
  coin.SetActive(true);
  // Counted from here until ShakeDestination, so a coin made but never flown stays in the count.
  ++inFlight_;
  return &coin;
}

void CoinAnimator::PlaceAtRandom(engine::SceneObject& coin) const {
  if (auto* rect = coin.GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition(Vec2(RandomX(), RandomY()));
}

// Without a destination the coin is tweened to its own position, so it still waits out the flight
// time, lands and leaves the count.
void CoinAnimator::Fly(engine::SceneObject& coin, float delay) {
  const engine::Node* destination = _destination.get();
  const Vec3 end = destination ? destination->position() : coin.node().position();
  // The callback holds references and tests them, because the animator or the coin may be gone
  // when the tween completes; it then does nothing.
  engine::Ref<CoinAnimator> self(this);
  engine::Ref<engine::SceneObject> flying(coin);
  engine::TweenTable::MoveTo(coin, {{"position", end},
                                    {"time", std::max(0.0f, _timeToReachDestination)},
                                    {"delay", std::max(0.0f, delay)},
                                    {"easetype", "linear"},
                                    {"ignoretimescale", _ignoreTimeScale},
                                    {"oncomplete", std::function<void()>([self, flying] {
                                       if (self && flying) self->ShakeDestination(*flying);
                                     })}});
}

void CoinAnimator::ShakeDestination(engine::SceneObject& coin) {
  coin.scene().Destroy(coin);
  // Held at 0 because this method is public and can be given a coin that NewCoin did not count.
  inFlight_ = std::max(0, inFlight_ - 1);
  engine::Node* destination = _destination.get();
  if (!destination) return;
  // A shake begun during another starts from the scale the first one found, not from wherever
  // the other had got to, so the destination ends at its own scale.
  const engine::TweenId shakeId(*this);
  if (restScale_ && engine::Tweens::IsTweening(shakeId)) {
    engine::Tweens::Kill(shakeId);
    destination->SetLocalScale(*restScale_);
  } else {
    // With no shake running the scale is read afresh, so a change of scale between shakes is kept.
    restScale_ = destination->localScale();
  }
  engine::Tweens::ShakeScale(*destination, ShakeTime(), _shakeAmount)
      .SetUpdate(engine::UpdateKind::Normal, _ignoreTimeScale)
      .SetId(shakeId);
}

// Coins leave the origin one by one. With the defaults (10 coins, 0.2 s apart, 0.2 s flight) the
// last starts at about 1.8 s and lands at about 2 s.
engine::Routine CoinAnimator::QueueSimulation() {
  for (int i = 0; i < _amount; ++i) {
    if (engine::SceneObject* coin = NewCoin()) {
      if (const engine::Node* origin = _origin.get()) coin->node().SetPosition(origin->position());
      Fly(*coin, 0.0f);
    }
    co_await Extentions::WaitFor(_delay);
  }
}

// With the defaults the last coin appears at about 1.8 s, the loop ends at 2 s, the gathering
// pause at 3 s, and the crowd lands together at about 3.2 s, which is what Delay() returns.
engine::Routine CoinAnimator::CrowdSimulation() {
  std::vector<engine::Ref<engine::SceneObject>> crowd;
  for (int i = 0; i < _amount; ++i) {
    if (engine::SceneObject* coin = NewCoin()) {
      PlaceAtRandom(*coin);
      crowd.emplace_back(*coin);
    }
    co_await Extentions::WaitFor(_delay);
  }
  co_await Extentions::WaitFor(kCrowdGatherTime);
  // Coins destroyed during the waits come back as null from their references and are skipped.
  for (const engine::Ref<engine::SceneObject>& coin : crowd)
    if (engine::SceneObject* waiting = coin.get()) Fly(*waiting, 0.0f);
}

// Each coin rests at its random place for _delay before flying, so it leaves about when the next
// one appears.
engine::Routine CoinAnimator::MixSimulation() {
  for (int i = 0; i < _amount; ++i) {
    if (engine::SceneObject* coin = NewCoin()) {
      PlaceAtRandom(*coin);
      Fly(*coin, _delay);
    }
    co_await Extentions::WaitFor(_delay);
  }
}
