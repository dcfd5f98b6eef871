/*
 * Turns a station level into the pusher's stroke length or width. Both upgrades look the level up
 * in a data asset through Entry and leave the pusher as it is when the asset or the entry is
 * missing. Distance is written to the player, which Player() finds and caches; width is written
 * straight to the pusher's nodes.
 */
#include "player/PusherUpgrade.h"

#include <algorithm>
#include <cstddef>

#include "framework/Extentions.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"
#include "player/PlayerController.h"
#include "player/PusherDistanceData.h"
#include "player/PusherWidthData.h"

namespace {

// Entry `level` of `table`, or nothing for a level the table does not cover.
const float* Entry(const std::vector<float>& table, int level) {
  // The negative test comes first because the cast would turn -1 into a huge index. With three
  // entries, levels 0 to 2 are found, while -1 and 3 give null.
  if (level < 0 || static_cast<std::size_t>(level) >= table.size()) return nullptr;
  return &table[static_cast<std::size_t>(level)];
}

}  // namespace

void PusherUpgrade::Describe(engine::reflect::TypeBuilder<PusherUpgrade>& type) {
  type.Field("_PusherDistanceData", &PusherUpgrade::_PusherDistanceData)
      .Field("_PusherWidthData", &PusherUpgrade::_PusherWidthData)
      .Field("pusher", &PusherUpgrade::pusher);
}

void PusherUpgrade::OnStart() { _player = PlayerController::Instance(); }

PlayerController* PusherUpgrade::Player() {
  if (!_player) _player = PlayerController::Instance();
  return _player.get();
}

void PusherUpgrade::UpgradePusherDistance(int level) {
  const PusherDistanceData* data = _PusherDistanceData.get();
  const float* distance = data ? Entry(data->pusherDistance, level) : nullptr;
  if (!distance) return;
  if (PlayerController* player = Player()) player->pusherDistance = *distance;
}

void PusherUpgrade::UpgradePusherWidth(int level) {
  const PusherWidthData* data = _PusherWidthData.get();
  const float* width = data ? Entry(data->pusherWidth, level) : nullptr;
  if (!width) return;
  // A list with fewer than two parts is fine, and an empty reference is skipped without stopping
  // the other part.
  for (std::size_t i = 0; i < pusher.size() && i < 2; ++i) {
    engine::Node* part = pusher[i].get();
    if (!part) continue;
    // The scale is read back first so that X and Z keep their values.
    engine::Vec3 scale = part->localScale();
    scale.y = *width;
    part->SetLocalScale(scale);
  }
}

void PusherUpgrade::ShowPusher() {
  for (const engine::NodeRef& part : pusher)
    if (engine::Node* node = part.get()) KORVEL::Extentions::Show(node->sceneObject());
}

int PusherUpgrade::HighestOwned(UpgradeType type, int level) const {
  const PusherDistanceData* distances = _PusherDistanceData.get();
  const PusherWidthData* widths = _PusherWidthData.get();
  // Any type other than PusherDistance reads the width table.
  const std::vector<float>* table = type == UpgradeType::PusherDistance ? (distances ? &distances->pusherDistance : nullptr)
                                                                         : (widths ? &widths->pusherWidth : nullptr);
  if (!table || table->empty() || level < 0) return -1;
  // A level past the end is cut to the last entry. With the table {1, 3, 2} and level 5, entries 0
  // to 2 are compared and the result is 1, the level holding 3.
  const int last = std::min(level, static_cast<int>(table->size()) - 1);
  int best = 0;
  for (int i = 1; i <= last; ++i)
    if ((*table)[static_cast<std::size_t>(i)] > (*table)[static_cast<std::size_t>(best)]) best = i;
  return best;
}
