#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/NodeRef.h"
#include "platform/tween/TweenId.h"

namespace engine {
class BoxCollider;
class SceneObject;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

class CrackedGlass;
class NavMeshBaker;
class PlayerController;
class PoolManager;

// A glass pane in the floor that gives way. Once armed it cracks under the player: a crack mark
// beside the player every kCrackInterval seconds while the player moves on it, and after
// `totalDuration` seconds on it in all it is ready to break. The next step off breaks it: the
// pane falls apart, every enemy on it drops through, the drop zones around the hole come into
// use and the walkable surface loses the pane. kRepairDelay seconds later the repair zone shows.
class Glass : public engine::Component {
 public:
  static constexpr float kCrackInterval = 0.7f;
  static constexpr float kCrackSpread = 1.2f;
  static constexpr float kRepairDelay = 2.5f;
  // Squared distance under which the player counts as standing still.
  static constexpr float kStillDistanceSq = 1e-10f;

  static void Describe(engine::reflect::TypeBuilder<Glass>& type);

  // Arms the glass; a level binding calls it when the pane comes into play.
  void OnStartBreak();
  void CrackGlass();
  void SpawnCrack();
  void BreakGlass();
  // The pane back, as after a paid repair; the glass stays armed and cracks again from zero.
  void RepairGlass();
  // For level authors: points the repair zones below the glass at it and takes the first one's
  // parent as the holder shown while the glass is broken.
  void SetRepairGlass();

  bool IsBroken() const { return broken_; }
  // The broken-glass model of the last break while it is out of its pool.
  CrackedGlass* brokenModel() const;

  int price = 100;
  engine::NodeRef glassMesh;
  bool isPlayerEnter = false;
  float breakDuration = 0.0f;
  float totalDuration = 3.0f;
  bool isReadyToBreak = false;
  bool startBreak = false;
  engine::Ref<PoolManager> _poolManager;
  engine::Ref<PlayerController> _playerController;
  int crackCount = 0;
  int maxCrackCount = 10;
  std::vector<engine::NodeRef> crackGlasses;
  engine::NodeRef repairGlass;
  engine::Vec3 prePos{0.0f};
  engine::Ref<NavMeshBaker> _NavMeshBaker;
  engine::Ref<engine::SceneObject> surface;
  std::vector<engine::NodeRef> outsideTriggers;
  engine::Ref<engine::BoxCollider> _Collider;

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  void MakeIds();
  void ReleaseCracks();
  void ReturnBrokenModel();
  void ShowOutsideTriggers(bool shown);

  // One crack loop and one hand-back of the broken model per glass: their delayed calls carry
  // these ids, so a quick step off and on again never runs two loops.
  engine::TweenId crackLoopId_;
  engine::TweenId breakId_;
  engine::Ref<CrackedGlass> brokenModel_;
  bool loopWaiting_ = false;
  bool broken_ = false;
};
