#pragma once
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/Singleton.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"
#include "platform/scene/NodeRef.h"

namespace engine {
class RectTransform;
class SceneObject;
namespace reflect {
template <class T>
class TypeBuilder;
template <class E>
struct EnumNames;
}  // namespace reflect
}  // namespace engine

// The flying coins of the victory payout: copies of a coin picture appear on the interface canvas
// and fly to the coin counter (`_destination`), which shakes as each one lands.
class CoinAnimator : public KORVEL::Singleton<CoinAnimator> {
 public:
  enum class CoinSimulationType : int { Linear = 0, Crowd = 1, Both = 2 };

  // The pause after the last coin of a crowd has appeared, before they all fly.
  static constexpr float kCrowdGatherTime = 1.0f;

  static void Describe(engine::reflect::TypeBuilder<CoinAnimator>& type);

  CoinSimulationType _coinSimulationType = CoinSimulationType::Crowd;
  engine::NodeRef _destination;
  engine::NodeRef _origin;
  bool _useTemplate = false;
  engine::Ref<engine::SceneObject> _coinImageTemplate;
  std::string _coinSprite;
  bool _useCustomArea = false;
  engine::NodeRef _canvas;
  engine::Ref<engine::RectTransform> _customArea;
  bool _useDefaultSize = false;
  bool _shouldBeInsideTheArea = false;
  engine::Vec2 _size{0.0f, 0.0f};
  engine::Vec3 _shakeAmount{0.125f, 0.125f, 0.0f};
  int _amount = 10;
  float _delay = 0.2f;
  float _timeToReachDestination = 0.2f;
  bool _ignoreTimeScale = false;
  float Width = 0.0f;
  float Height = 0.0f;
  // The coin built from `_coinSprite` (hidden; only its copies fly).
  engine::Ref<engine::SceneObject> _coinImage;

  float GetWidth() const { return Width; }
  float GetHeight() const { return Height; }
  float ShakeTime() const { return _amount > 0 ? _delay / static_cast<float>(_amount) : 0.0f; }
  float RandomX() const;
  float RandomY() const;
  float SpawnTimeDelay() const { return _delay * static_cast<float>(_amount); }
  // From the payout's start until the last coin has landed, with a second to spare.
  float Delay() const { return _timeToReachDestination + (_delay * static_cast<float>(_amount) + 1.0f); }

  // Starts the flight of `_coinSimulationType`. Nothing flies when the set-up failed.
  void AnimateCoins();
  // A coin has landed: it goes, and the destination shakes.
  void ShakeDestination(engine::SceneObject& coin);

  engine::Routine QueueSimulation();
  engine::Routine CrowdSimulation();
  engine::Routine MixSimulation();

  // Whether the set-up found everything the flights need.
  bool ready() const { return ready_; }
  // Coins made and not yet landed.
  int coinsInFlight() const { return inFlight_; }

 protected:
  void OnAwake() override;

 private:
  // False (after its error line) when the set-up cannot go on; the animator is then disabled.
  bool SetUp();
  bool ResolveCanvas();
  void BuildCoinImage();
  engine::Vec2 CoinSize() const;
  // A shown copy of the coin under the area or the canvas; nothing without a coin to copy.
  engine::SceneObject* NewCoin();
  void PlaceAtRandom(engine::SceneObject& coin) const;
  void Fly(engine::SceneObject& coin, float delay);

  bool ready_ = false;
  int inFlight_ = 0;
  // The destination's own scale, which every shake returns to, however many overlap.
  std::optional<engine::Vec3> restScale_;
};

template <>
struct engine::reflect::EnumNames<CoinAnimator::CoinSimulationType> {
  static constexpr std::array<std::pair<const char*, CoinAnimator::CoinSimulationType>, 3> values{{
      {"Linear", CoinAnimator::CoinSimulationType::Linear},
      {"Crowd", CoinAnimator::CoinSimulationType::Crowd},
      {"Both", CoinAnimator::CoinSimulationType::Both},
  }};
};
