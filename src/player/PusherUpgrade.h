#pragma once
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "framework/UpgradeType.h"
#include "platform/scene/NodeRef.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

class PlayerController;
class PusherDistanceData;
class PusherWidthData;

// Sits on the player and applies a station level to the pusher: its stroke length or its width.
// Reached through PlayerController::UpgradePusher. A level the tables do not cover changes nothing.
class PusherUpgrade : public engine::Component {
 public:
  static void Describe(engine::reflect::TypeBuilder<PusherUpgrade>& type);

  // The player's stroke length becomes entry `level` of the distance table.
  void UpgradePusherDistance(int level);
  // The local Y scale of the first two pusher parts becomes entry `level` of the width table.
  void UpgradePusherWidth(int level);
  // Every part of the pusher.
  void ShowPusher();
  // The level among 0..`level` whose table entry is the largest (the first of equals); -1 when
  // the table is empty. A station at its maximum gives the pusher this one.
  int HighestOwned(UpgradeType type, int level) const;

  engine::Ref<PusherDistanceData> _PusherDistanceData;
  engine::Ref<PusherWidthData> _PusherWidthData;
  engine::Ref<PlayerController> _player;
  // The first two are the visible parts that widen; others show and hide the whole list.
  std::vector<engine::NodeRef> pusher;

 protected:
  void OnStart() override;

 private:
  // Stations apply their stored level from their own start hook, which may come before this
  // component's: the player is then looked up on the spot.
  PlayerController* Player();
};
