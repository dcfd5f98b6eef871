#include "autoplay/SceneReader.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "autoplay/PlayLog.h"
#include "defense/Canon.h"
#include "defense/Enemy.h"
#include "defense/UFO.h"
#include "defense/WaveManager.h"
#include "economy/UIManager.h"
#include "economy/Unlockable.h"
#include "economy/Upgradable.h"
#include "economy/UpgradeManager.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "player/PlayerController.h"
#include "player/Shelf.h"
#include "player/Stacker.h"

namespace {
constexpr std::string_view kOutsideTag = "Outside";
constexpr std::string_view kFallTag = "Fall";
constexpr std::string_view kFenceTag = "Fence";

bool Shown(const engine::Component& component) { return component.sceneObject().activeInHierarchy(); }

// The middle of a trigger volume, or the owner's position when the level set none.
engine::Vec3 ZonePoint(const engine::Ref<engine::Collider>& zone, const engine::Component& owner) {
  if (const engine::Collider* collider = zone.get()) return collider->bounds().center;
  return owner.node().position();
}

EnemyPose PoseOf(const Enemy& enemy) {
  if (enemy.isClimbing) return EnemyPose::Climbing;
  if (enemy.isFollow) return EnemyPose::Chasing;
  const engine::Collider* body = enemy._Collider.get();
  if (enemy.isBlasted || (body && !body->enabled())) return EnemyPose::Down;
  return EnemyPose::OnFence;
}

// The model, not the root, is what climbs and hangs on the fence.
engine::Vec3 VisiblePosition(const Enemy& enemy) {
  if (const engine::Animator* model = enemy.anim.get()) return model->node().position();
  return enemy.node().position();
}
}  // namespace

bool BotBuysRow(UpgradeEmployeeType type) {
  return type == UpgradeEmployeeType::PlayerCapacity || type == UpgradeEmployeeType::CannonOperator;
}

void SceneReader::Read(engine::Scene& scene, BotView& view) {
  if (--framesToRescan_ <= 0) Rescan(scene);
  view.Clear();
  ReadPlayer(view.player);
  ReadShelves(view);
  ReadStations(view);
  ReadPads(view);
  ReadEnemies(view);
  ReadZones(edges_, view.edges);
  ReadZones(drops_, view.drops);
  ReadZones(walls_, view.walls);
  if (const UIManager* wallet = wallet_.get()) view.money = wallet->money;
  ReadWaves();
}

int SceneReader::TakeNewFalls() { return std::exchange(newFalls_, 0); }

void SceneReader::Forget() {
  player_.reset();
  wallet_.reset();
  waveManager_.reset();
  shelves_.clear();
  stations_.clear();
  ufos_.clear();
  edges_.clear();
  drops_.clear();
  walls_.clear();
  enemies_.clear();
  zones_.clear();
  upgradeStations_.clear();
  panel_.reset();
  panelLevels_.clear();
  panelRefused_.clear();
  waves_ = {};
  framesToRescan_ = 0;
}

void SceneReader::Rescan(engine::Scene& scene) {
  framesToRescan_ = kRescanFrames;
  player_ = scene.FindObjectOfType<PlayerController>();
  wallet_ = scene.FindObjectOfType<UIManager>();
  waveManager_ = scene.FindObjectOfType<WaveManager>();
  shelves_.clear();
  scene.FindObjectsOfType(foundShelves_);
  for (Shelf* shelf : foundShelves_)
    if (shelf->_ShelfType == ShelfType::Bomb) shelves_.emplace_back(shelf);
  stations_.clear();
  scene.FindObjectsOfType(foundStations_);
  for (Canon* canon : foundStations_) stations_.emplace_back(canon);
  scene.FindObjectsOfType(foundUfos_);
  for (UFO* ufo : foundUfos_)
    if (std::none_of(ufos_.begin(), ufos_.end(), [&](const TrackedUfo& known) { return known.ufo == ufo; }))
      ufos_.push_back({engine::Ref<UFO>(*ufo), ufo->isDriving});
  FindZones(scene, kOutsideTag, edges_);
  FindZones(scene, kFallTag, drops_);
  FindZones(scene, kFenceTag, walls_);
  scene.FindObjectsOfType(foundEnemies_);
  for (Enemy* enemy : foundEnemies_) Track(*enemy);
  scene.FindObjectsOfType(foundZones_);
  for (Unlockable* zone : foundZones_)
    if (std::none_of(zones_.begin(), zones_.end(), [&](const TrackedZone& known) { return known.zone == zone; }))
      zones_.push_back({engine::Ref<Unlockable>(*zone), zone->IsUnlocked()});
  scene.FindObjectsOfType(foundUpgradeStations_);
  for (Upgradable* station : foundUpgradeStations_)
    if (std::none_of(upgradeStations_.begin(), upgradeStations_.end(),
                     [&](const TrackedStation& known) { return known.station == station; }))
      upgradeStations_.push_back({engine::Ref<Upgradable>(*station), station->Level()});
  if (!panel_) {
    panel_ = scene.FindObjectOfType<UpgradeManager>();
    panelLevels_.clear();
    if (const UpgradeManager* panel = panel_.get())
      for (std::size_t row = 0; row < panel->RowCount(); ++row) panelLevels_.push_back(panel->Row(row).level);
  }
}

void SceneReader::ReadPads(BotView& view) const {
  for (const TrackedZone& tracked : zones_)
    if (const Unlockable* zone = tracked.zone.get(); zone && zone->IsOffered())
      view.pads.push_back({PadKind::Zone, zone->PadPosition(), zone->PriceLeft(), true, true});
  for (const TrackedStation& tracked : upgradeStations_)
    if (const Upgradable* station = tracked.station.get(); station && Shown(*station) && !station->AtMaximum())
      view.pads.push_back({PadKind::Station, station->PadPosition(), station->PriceLeft(), true, true});
  const UpgradeManager* panel = panel_.get();
  if (!panel) return;
  const std::optional<engine::Bounds3> pad = panel->PadBounds();
  if (!pad) return;
  int cheapest = 0;
  for (std::size_t index = 0; index < panel->RowCount(); ++index) {
    const UpgradeManager::RowView row = panel->Row(index);
    if (row.offered && !row.complete && !Refused(index) && BotBuysRow(row.type) &&
        (cheapest == 0 || row.price < cheapest))
      cheapest = row.price;
  }
  if (cheapest > 0) view.pads.push_back({PadKind::Panel, pad->center, cheapest, true, false});
}

void SceneReader::RefuseRow(std::size_t index) {
  if (panelRefused_.size() <= index) panelRefused_.resize(index + 1, false);
  panelRefused_[index] = true;
}

UpgradeManager* SceneReader::openPanel() const {
  UpgradeManager* panel = panel_.get();
  return panel && panel->IsOpen() ? panel : nullptr;
}

void SceneReader::ReportPurchases(PlayLog& log) {
  for (TrackedZone& tracked : zones_) {
    const Unlockable* zone = tracked.zone.get();
    if (!zone || tracked.unlocked || !zone->IsUnlocked()) continue;
    tracked.unlocked = true;
    log.ZoneUnlocked(zone->sceneObject().name());
  }
  for (TrackedStation& tracked : upgradeStations_) {
    const Upgradable* station = tracked.station.get();
    if (!station || station->Level() == tracked.level) continue;
    tracked.level = station->Level();
    log.StationLevel(station->sceneObject().name(), tracked.level);
  }
  const UpgradeManager* panel = panel_.get();
  if (!panel) return;
  for (std::size_t index = 0; index < panel->RowCount() && index < panelLevels_.size(); ++index) {
    const UpgradeManager::RowView row = panel->Row(index);
    if (row.level == panelLevels_[index]) continue;
    panelLevels_[index] = row.level;
    log.PanelRowLevel(row.type, row.level);
  }
}

void SceneReader::ReportUnbought(PlayLog& log) const {
  for (const TrackedZone& tracked : zones_) {
    const Unlockable* zone = tracked.zone.get();
    if (zone && !zone->IsUnlocked()) log.Unbought(zone->sceneObject().name(), zone->PriceLeft());
  }
  for (const TrackedStation& tracked : upgradeStations_) {
    const Upgradable* station = tracked.station.get();
    if (station && !station->AtMaximum()) log.Unbought(station->sceneObject().name(), station->PriceLeft());
  }
  const UpgradeManager* panel = panel_.get();
  if (!panel) return;
  for (std::size_t index = 0; index < panel->RowCount(); ++index) {
    const UpgradeManager::RowView row = panel->Row(index);
    if (!row.offered || row.complete) continue;
    std::string_view name = "row";
    for (const auto& [rowName, value] : engine::reflect::EnumNames<UpgradeEmployeeType>::values)
      if (value == row.type) name = rowName;
    log.Unbought(name, row.price);
  }
}

void SceneReader::Track(Enemy& enemy) {
  const bool known = std::any_of(enemies_.begin(), enemies_.end(),
                                 [&](const TrackedEnemy& tracked) { return tracked.enemy == &enemy; });
  if (!known) enemies_.push_back({engine::Ref<Enemy>(enemy), enemy.life(), false});
}

void SceneReader::ReadPlayer(SeenPlayer& seen) const {
  const PlayerController* player = player_.get();
  if (!player) {
    seen.canAct = false;
    return;
  }
  seen.position = player->node().position();
  seen.forward = player->node().forward();
  seen.canAct = player->isActiveAndEnabled() && !player->isFall && !player->isPushed;
  seen.fallen = player->isFall;
  seen.stroking = player->isReadyToPush;
  seen.strokeReach = player->pusherDistance;
  if (const Stacker* stack = player->_Stacker.get()) {
    seen.carried = stack->Count();
    seen.capacity = stack->MAX_CAPACITY;
  }
}

void SceneReader::ReadShelves(BotView& view) const {
  for (const engine::Ref<Shelf>& ref : shelves_)
    if (const Shelf* shelf = ref.get(); shelf && Shown(*shelf))
      view.shelves.push_back({ZonePoint(shelf->_Collider, *shelf)});
}

void SceneReader::ReadStations(BotView& view) const {
  for (const engine::Ref<Canon>& ref : stations_) {
    const Canon* canon = ref.get();
    if (!canon || !Shown(*canon)) continue;
    view.stations.push_back({ZonePoint(canon->puttingTrigger, *canon),
                             static_cast<int>(canon->_BombCollectibles.size()), canon->maxCapacity, canon->isUnlock()});
  }
  // A UFO takes bombs while it stands on its pad; its suppliers stand on the spot it names.
  for (const TrackedUfo& tracked : ufos_) {
    const UFO* ufo = tracked.ufo.get();
    if (!ufo || !Shown(*ufo)) continue;
    const engine::Node* spot = ufo->destination.get();
    view.stations.push_back({spot ? spot->position() : ufo->node().position(),
                             static_cast<int>(ufo->_BombCollectibles.size()), ufo->maxCapacity, ufo->IsLanded()});
  }
}

void SceneReader::ReportFlights(PlayLog& log) {
  for (TrackedUfo& tracked : ufos_) {
    const UFO* ufo = tracked.ufo.get();
    if (!ufo) continue;
    if (ufo->isDriving && !tracked.flying) log.UfoTookOff(ufo->sceneObject().name());
    tracked.flying = ufo->isDriving;
  }
}

// A fall is counted once per life, when the enemy is first seen fallen in it; the enemy is
// forgotten once it has been hidden (or destroyed).
void SceneReader::ReadEnemies(BotView& view) {
  for (TrackedEnemy& tracked : enemies_) {
    const Enemy* enemy = tracked.enemy.get();
    if (!enemy) continue;
    if (enemy->life() != tracked.life) tracked = {tracked.enemy, enemy->life(), false};
    if (enemy->isFall) {
      if (!tracked.fallCounted) ++newFalls_;
      tracked.fallCounted = true;
      continue;
    }
    if (!Shown(*enemy)) continue;
    const std::uint64_t id = enemy->GetInstanceID().value ^ (static_cast<std::uint64_t>(tracked.life) << 48);
    view.enemies.push_back(
        {id, VisiblePosition(*enemy), enemy->node().forward(), PoseOf(*enemy), enemy->isReadyToPush});
  }
  std::erase_if(enemies_, [](const TrackedEnemy& tracked) {
    const Enemy* enemy = tracked.enemy.get();
    return !enemy || (tracked.fallCounted && !Shown(*enemy));
  });
}

void SceneReader::FindZones(engine::Scene& scene, std::string_view tag,
                            std::vector<engine::Ref<engine::Collider>>& into) {
  into.clear();
  scene.FindObjectsWithTag(tag, foundTagged_);
  for (engine::SceneObject* object : foundTagged_)
    if (engine::Collider* zone = object->GetComponent<engine::Collider>()) into.emplace_back(zone);
}

void SceneReader::ReadZones(const std::vector<engine::Ref<engine::Collider>>& zones,
                            std::vector<engine::Bounds3>& into) {
  for (const engine::Ref<engine::Collider>& ref : zones)
    if (const engine::Collider* zone = ref.get(); zone && zone->isActiveAndEnabled()) into.push_back(zone->bounds());
}

void SceneReader::ReadWaves() {
  const WaveManager* waves = waveManager_.get();
  if (!waves) {
    waves_ = {};
    return;
  }
  waves_.present = true;
  waves_.waveNumber = waves->waveCount;
  waves_.enemiesLeft = waves->totalEnemy;
  waves_.lastWaveOn = waves->completeLevel;
}
