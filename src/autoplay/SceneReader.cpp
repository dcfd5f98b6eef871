/*
 * Reads the running scene into a BotView each frame and tells a PlayLog what changed since it was
 * last told. Rescan looks objects up only every so many reads and keeps references to them; Read
 * then copies their current state through those references, skipping the ones that are gone.
 * Zones, upgrade stations, panel rows and machinery are kept with the state last reported, so that
 * the Report methods can find changes by comparison. Falls gather in newFalls_ until TakeNewFalls
 * collects them. Forget drops the references and the remembered states, and makes the next Read
 * search again.
 */
#include "autoplay/SceneReader.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "autoplay/PlayLog.h"
#include "defense/Bridge.h"
#include "defense/BridgeSwitch.h"
#include "defense/Canon.h"
#include "defense/Enemy.h"
#include "defense/Glass.h"
#include "defense/Helicopter.h"
#include "defense/MinesCollectible.h"
#include "defense/RepairGlass.h"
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
#include "workers/BombWorker.h"
#include "workers/HireZone.h"

namespace {
constexpr std::string_view kOutsideTag = "Outside";
constexpr std::string_view kFallTag = "Fall";
constexpr std::string_view kFenceTag = "Fence";
constexpr std::string_view kGroundTag = "Ground";

// An object also counts as hidden when one of its parents is inactive.
bool Shown(const engine::Component& component) { return component.sceneObject().activeInHierarchy(); }

// The middle of a trigger volume, or the owner's position when the level set none.
engine::Vec3 ZonePoint(const engine::Ref<engine::Collider>& zone, const engine::Component& owner) {
  if (const engine::Collider* collider = zone.get()) return collider->bounds().center;
  return owner.node().position();
}

EnemyPose PoseOf(const Enemy& enemy) {
  // The order settles overlapping flags: climbing wins over chasing, and chasing over being
  // blasted. An enemy with both isFollow and isBlasted set is therefore seen as Chasing. A
  // disabled collider means Down, but a missing one alone does not.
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
  // A row type not listed here falls through to false, so a newly added type is left out of the
  // panel's price in ReadPads until it is named in this list.
  switch (type) {
    case UpgradeEmployeeType::PlayerCapacity:
    case UpgradeEmployeeType::CannonOperator:
    case UpgradeEmployeeType::UfoOperator:
    case UpgradeEmployeeType::BombSupplier:
    case UpgradeEmployeeType::MinesSupplier:
      return true;
  }
  return false;
}



void SceneReader::Read(engine::Scene& scene, BotView& view) {
  // The counter is lowered before the test, so the zero left by Forget brings a rescan on the very
  // next read.
  if (--framesToRescan_ <= 0) Rescan(scene);
  // The readers below only append, so the view has to be emptied first or last frame's entries
  // would stay in it.
  view.Clear();
  ReadPlayer(view.player);
  ReadShelves(view);
  ReadStations(view);
  ReadPads(view);
  ReadEnemies(view);
  // Levers come after enemies because each lever counts the enemies already in the view that stand
  // on its bridge.
  ReadLevers(view);
  ReadBoarding(view);
  ReadZones(grounds_, view.grounds);
  ReadZones(edges_, view.edges);
  ReadZones(drops_, view.drops);
  ReadZones(walls_, view.walls);
  if (const UIManager* wallet = wallet_.get()) view.money = wallet->money;
  ReadWaves();
}

// Hands over the falls gathered since the last call and sets the count back to zero, so no fall is
// handed out twice.
int SceneReader::TakeNewFalls() { return std::exchange(newFalls_, 0); }

void SceneReader::Forget() {
  player_.reset();
  wallet_.reset();
  waveManager_.reset();
  shelves_.clear();
  stations_.clear();
  ufos_.clear();
  hires_.clear();
  panes_.clear();
  repairs_.clear();
  levers_.clear();
  mines_.clear();
  helicopter_.reset();
  boarded_ = false;
  grounds_.clear();
  edges_.clear();
  drops_.clear();
  walls_.clear();
  enemies_.clear();
  zones_.clear();
  upgradeStations_.clear();
  panel_.reset();
  panelLevels_.clear();
  // Refusals go too, because they are kept by row index and mean nothing for another panel.
  panelRefused_.clear();
  waves_ = {};
  framesToRescan_ = 0;
}

void SceneReader::Rescan(engine::Scene& scene) {
  framesToRescan_ = kRescanFrames;
  player_ = scene.FindObjectOfType<PlayerController>();
  wallet_ = scene.FindObjectOfType<UIManager>();
  waveManager_ = scene.FindObjectOfType<WaveManager>();
  // Shelves and cannons carry no remembered state, so their lists are simply rebuilt. The lists of
  // UFOs, zones and upgrade stations below only gain new entries, since rebuilding them would lose
  // the state that changes are compared with.
  shelves_.clear();
  scene.FindObjectsOfType(foundShelves_);
  for (Shelf* shelf : foundShelves_)
    if (shelf->_ShelfType == ShelfType::Bomb) shelves_.emplace_back(shelf);
  stations_.clear();
  scene.FindObjectsOfType(foundStations_);
  for (Canon* canon : foundStations_) stations_.emplace_back(canon);
  FindZones(scene, kGroundTag, grounds_);
  RescanMachinery(scene);
  scene.FindObjectsOfType(foundUfos_);
  // A UFO already driving when first found is stored that way, so its take-off is not told
  // afterwards.
  for (UFO* ufo : foundUfos_)
    if (std::none_of(ufos_.begin(), ufos_.end(), [&](const TrackedUfo& known) { return known.ufo == ufo; }))
      ufos_.push_back({engine::Ref<UFO>(*ufo), ufo->isDriving});
  FindZones(scene, kOutsideTag, edges_);
  FindZones(scene, kFallTag, drops_);
  FindZones(scene, kFenceTag, walls_);
  scene.FindObjectsOfType(foundEnemies_);
  for (Enemy* enemy : foundEnemies_) Track(*enemy);
  scene.FindObjectsOfType(foundZones_);
  // The state at first sight is the baseline: a zone already unlocked when it is found never
  // appears as a purchase.
  for (Unlockable* zone : foundZones_)
    if (std::none_of(zones_.begin(), zones_.end(), [&](const TrackedZone& known) { return known.zone == zone; }))
      zones_.push_back({engine::Ref<Unlockable>(*zone), zone->IsUnlocked()});
  scene.FindObjectsOfType(foundUpgradeStations_);
  for (Upgradable* station : foundUpgradeStations_)
    if (std::none_of(upgradeStations_.begin(), upgradeStations_.end(),
                     [&](const TrackedStation& known) { return known.station == station; }))
      upgradeStations_.push_back({engine::Ref<Upgradable>(*station), station->Level()});
  // The panel is looked up only while none is held, and its row levels are copied at that moment.
  // Copying them at every rescan would swallow a level gained since the last report.
  if (!panel_) {
    panel_ = scene.FindObjectOfType<UpgradeManager>();
    panelLevels_.clear();
    if (const UpgradeManager* panel = panel_.get())
      for (std::size_t row = 0; row < panel->RowCount(); ++row) panelLevels_.push_back(panel->Row(row).level);
  }
}

// Each piece of machinery is tracked from the first rescan that finds it shown.
void SceneReader::RescanMachinery(engine::Scene& scene) {
  scene.FindObjectsOfType(foundHires_);
  for (HireZone* zone : foundHires_)
    if (std::none_of(hires_.begin(), hires_.end(), [&](const TrackedHire& t) { return t.zone == zone; }))
      hires_.push_back({engine::Ref<HireZone>(*zone), zone->_helper && zone->_helper->IsHired()});
  scene.FindObjectsOfType(foundPanes_);
  for (Glass* glass : foundPanes_)
    if (std::none_of(panes_.begin(), panes_.end(), [&](const TrackedGlass& t) { return t.glass == glass; }))
      panes_.push_back({engine::Ref<Glass>(*glass), glass->IsBroken()});
  scene.FindObjectsOfType(foundRepairs_);
  for (RepairGlass* repair : foundRepairs_)
    if (std::none_of(repairs_.begin(), repairs_.end(), [&](const engine::Ref<RepairGlass>& t) { return t == repair; }))
      repairs_.emplace_back(*repair);
  scene.FindObjectsOfType(foundLevers_);
  for (BridgeSwitch* lever : foundLevers_)
    if (std::none_of(levers_.begin(), levers_.end(), [&](const TrackedLever& t) { return t.lever == lever; }))
      levers_.push_back({engine::Ref<BridgeSwitch>(*lever), lever->_Bridge && lever->_Bridge->IsOpen()});
  scene.FindObjectsOfType(foundMines_);
  for (MinesCollectible* mine : foundMines_)
    if (std::none_of(mines_.begin(), mines_.end(), [&](const TrackedMine& t) { return t.mine == mine; }))
      mines_.push_back({engine::Ref<MinesCollectible>(*mine), mine->isBlasted});
  if (!helicopter_) {
    helicopter_ = scene.FindObjectOfType<Helicopter>();
    // Someone already on board at first sight is taken as the starting state, not as a boarding to
    // tell.
    boarded_ = helicopter_ && helicopter_->IsBoarded();
  }
}

void SceneReader::ReadPads(BotView& view) const {
  // A zone or an upgrade station shows what is left of its price and takes it in parts. With 30 in
  // the wallet, a zone asking 50 still takes money, while a hire pad asking 50 does not.
  for (const TrackedZone& tracked : zones_)
    if (const Unlockable* zone = tracked.zone.get(); zone && zone->IsOffered())
      view.pads.push_back({PadKind::Zone, zone->PadPosition(), zone->PriceLeft(), true, true});
  for (const TrackedStation& tracked : upgradeStations_)
    if (const Upgradable* station = tracked.station.get(); station && Shown(*station) && !station->AtMaximum())
      view.pads.push_back({PadKind::Station, station->PadPosition(), station->PriceLeft(), true, true});
  // A hire pad needs its helper, its own collider and a helper not yet hired; once the hiring is
  // done it drops out of the view.
  for (const TrackedHire& tracked : hires_) {
    const HireZone* zone = tracked.zone.get();
    const BombWorker* helper = zone ? zone->_helper.get() : nullptr;
    const engine::Collider* pad = zone ? zone->sceneObject().GetComponent<engine::Collider>() : nullptr;
    if (helper && pad && Shown(*zone) && !helper->IsHired())
      view.pads.push_back({PadKind::Hire, pad->bounds().center, helper->price, true, false});
  }
  for (const engine::Ref<RepairGlass>& ref : repairs_) {
    const RepairGlass* repair = ref.get();
    const engine::Collider* pad = repair ? repair->sceneObject().GetComponent<engine::Collider>() : nullptr;
    if (repair && pad && Shown(*repair)) view.pads.push_back({PadKind::Repair, pad->bounds().center, repair->price, true, false});
  }
  const UpgradeManager* panel = panel_.get();
  if (!panel) return;
  const std::optional<engine::Bounds3> pad = panel->PadBounds();
  if (!pad) return;
  // Zero stands for no row found yet. Rows at 80, 50 and 60 leave 50, and with no suitable row it
  // stays 0 and the panel gets no pad.
  int cheapest = 0;
  for (std::size_t index = 0; index < panel->RowCount(); ++index) {
    const UpgradeManager::RowView row = panel->Row(index);
    if (row.offered && !row.complete && !Refused(index) && BotBuysRow(row.type) &&
        (cheapest == 0 || row.price < cheapest))
      cheapest = row.price;
  }
  if (cheapest > 0) view.pads.push_back({PadKind::Panel, pad->center, cheapest, true, false});
}

// The list grows on demand: refusing row 3 on an empty list makes four entries with only the last
// one set. A refused row stays out of the panel's price until Forget.
void SceneReader::RefuseRow(std::size_t index) {
  if (panelRefused_.size() <= index) panelRefused_.resize(index + 1, false);
  panelRefused_[index] = true;
}

UpgradeManager* SceneReader::openPanel() const {
  UpgradeManager* panel = panel_.get();
  // A panel that exists but is closed gives null as well, so a result that isn't null means rows
  // can be dealt with now.
  return panel && panel->IsOpen() ? panel : nullptr;
}

void SceneReader::ReportPurchases(PlayLog& log) {
  // Each difference is told once because the remembered state is updated along with the report.
  for (TrackedZone& tracked : zones_) {
    const Unlockable* zone = tracked.zone.get();
    if (!zone || tracked.unlocked || !zone->IsUnlocked()) continue;
    tracked.unlocked = true;
    log.ZoneUnlocked(zone->sceneObject().name());
  }
  for (TrackedStation& tracked : upgradeStations_) {
    const Upgradable* station = tracked.station.get();
    // Levels are compared, not counted: a station going from 1 to 3 between two calls gives one
    // report, for level 3.
    if (!station || station->Level() == tracked.level) continue;
    tracked.level = station->Level();
    log.StationLevel(station->sceneObject().name(), tracked.level);
  }
  const UpgradeManager* panel = panel_.get();
  if (!panel) return;
  // The second bound keeps the index inside the levels copied when the panel was found.
  for (std::size_t index = 0; index < panel->RowCount() && index < panelLevels_.size(); ++index) {
    const UpgradeManager::RowView row = panel->Row(index);
    if (row.level == panelLevels_[index]) continue;
    panelLevels_[index] = row.level;
    log.PanelRowLevel(row.type, row.level);
  }
}

// Goes by what the level offers, not by what the bot would buy: rows that were refused or that
// BotBuysRow rejects are listed too. Nothing is remembered here, so a second call in the same
// level would add the same entries again. It has to run before Forget empties the lists and before
// the log starts another level.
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
  // Enemies are told apart by address, so one found again by a later rescan keeps its entry and
  // its counted fall.
  const bool known = std::any_of(enemies_.begin(), enemies_.end(),
                                 [&](const TrackedEnemy& tracked) { return tracked.enemy == &enemy; });
  if (!known) enemies_.push_back({engine::Ref<Enemy>(enemy), enemy.life(), false});
}

void SceneReader::ReadPlayer(SeenPlayer& seen) const {
  const PlayerController* player = player_.get();
  // Without a character the rest of the entry keeps its cleared defaults, and canAct alone tells
  // the bot to do nothing.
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
  // Without a stack both numbers stay 0, so the character appears to have no room to carry
  // anything.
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
    // The last field, flies, is left at its default of false, which is what sets cannons apart
    // from the UFOs added below.
    view.stations.push_back({ZonePoint(canon->puttingTrigger, *canon),
                             static_cast<int>(canon->_BombCollectibles.size()), canon->maxCapacity, canon->isUnlock()});
  }
  // A UFO takes bombs while it stands on its pad; its suppliers stand on the spot it names.
  for (const TrackedUfo& tracked : ufos_) {
    const UFO* ufo = tracked.ufo.get();
    if (!ufo || !Shown(*ufo)) continue;
    // A UFO without a named spot is fed at its own position.
    const engine::Node* spot = ufo->destination.get();
    view.stations.push_back({spot ? spot->position() : ufo->node().position(),
                             static_cast<int>(ufo->_BombCollectibles.size()), ufo->maxCapacity, ufo->IsLanded(),
                             true});
  }
}

// A lever's bridge counts the enemies standing on its deck (seen once read, in `view`).
void SceneReader::ReadLevers(BotView& view) const {
  for (const TrackedLever& tracked : levers_) {
    const BridgeSwitch* lever = tracked.lever.get();
    const Bridge* bridge = lever ? lever->_Bridge.get() : nullptr;
    const engine::Collider* pad = lever ? lever->_Collider.get() : nullptr;
    const engine::Collider* deck = bridge ? bridge->sceneObject().GetComponent<engine::Collider>() : nullptr;
    // A lever without a pad or a bridge without a deck is left out whole, since there would be
    // nowhere to stand or nothing to count on.
    if (!pad || !deck || !Shown(*lever)) continue;
    SeenLever seen{pad->bounds().center, !lever->isOpen, deck->bounds(), bridge->IsOpen(), 0};
    // Only chasing enemies count, so ragdolls and those on the fence do not. The tested point is
    // raised by half a unit: an enemy at height 0 is tested at 0.5, which keeps feet level with
    // the deck's lower face from deciding the result.
    for (const SeenEnemy& enemy : view.enemies)
      if (enemy.pose == EnemyPose::Chasing && seen.bridge.Contains(enemy.position + engine::Vec3(0.0f, 0.5f, 0.0f)))
        ++seen.enemiesOnBridge;
    view.levers.push_back(seen);
  }
}

void SceneReader::ReadBoarding(BotView& view) const {
  const Helicopter* helicopter = helicopter_.get();
  // Returning early leaves boardingOpen false, as Clear set it at the start of the read.
  if (!helicopter || !helicopter->IsWaitingForPlayer()) return;
  view.boardingOpen = true;
  view.boardingDoor = helicopter->DoorPosition();
}

void SceneReader::ReportHappenings(PlayLog& log) {
  for (TrackedUfo& tracked : ufos_) {
    const UFO* ufo = tracked.ufo.get();
    if (!ufo) continue;
    if (ufo->isDriving && !tracked.flying) log.Happened(ufo->sceneObject().name(), "took off");
    // The state is stored in both directions, so a UFO that lands and leaves again is told a
    // second time.
    tracked.flying = ufo->isDriving;
  }
  for (TrackedHire& tracked : hires_) {
    const HireZone* zone = tracked.zone.get();
    const BombWorker* helper = zone ? zone->_helper.get() : nullptr;
    if (!helper) continue;
    if (helper->IsHired() && !tracked.hired) log.Happened(helper->sceneObject().name(), "hired");
    tracked.hired = helper->IsHired();
  }
  for (TrackedMine& tracked : mines_) {
    const MinesCollectible* mine = tracked.mine.get();
    if (!mine) continue;
    if (mine->isBlasted && !tracked.blasted) log.Happened("mine", "went off");
    tracked.blasted = mine->isBlasted;
  }
  for (TrackedGlass& tracked : panes_) {
    const Glass* glass = tracked.glass.get();
    // Panes are told both ways, breaking and being repaired, so any difference from the remembered
    // state is news.
    if (!glass || glass->IsBroken() == tracked.broken) continue;
    tracked.broken = glass->IsBroken();
    log.Happened(glass->sceneObject().name(), tracked.broken ? "broke" : "repaired");
  }
  for (TrackedLever& tracked : levers_) {
    const BridgeSwitch* lever = tracked.lever.get();
    const Bridge* bridge = lever ? lever->_Bridge.get() : nullptr;
    if (!bridge) continue;
    if (bridge->IsOpen() && !tracked.open) log.Happened(bridge->sceneObject().name(), "opened");
    // Closing is stored without being told, which lets the next opening count as new.
    tracked.open = bridge->IsOpen();
  }
  const Helicopter* helicopter = helicopter_.get();
  if (helicopter && helicopter->IsBoarded() && !boarded_) log.Happened("helicopter", "boarded");
  boarded_ = helicopter && helicopter->IsBoarded();
}

// A fall is counted once per life, when the enemy is first seen fallen in it; the enemy is
// forgotten once it has been hidden (or destroyed).
void SceneReader::ReadEnemies(BotView& view) {
  for (TrackedEnemy& tracked : enemies_) {
    const Enemy* enemy = tracked.enemy.get();
    if (!enemy) continue;
    // A changed life number means the same object is in use again, so its fall may be counted
    // anew.
    if (enemy->life() != tracked.life) tracked = {tracked.enemy, enemy->life(), false};
    if (enemy->isFall) {
      if (!tracked.fallCounted) ++newFalls_;
      tracked.fallCounted = true;
      // A fallen enemy is counted but kept out of the view, so the bot no longer aims at it.
      continue;
    }
    if (!Shown(*enemy)) continue;
    // The life number is shifted into the upper bits and mixed with the instance id, so lives 1
    // and 2 of one object give different ids and the bot doesn't take them for the same enemy.
    const std::uint64_t id = enemy->GetInstanceID().value ^ (static_cast<std::uint64_t>(tracked.life) << 48);
    view.enemies.push_back(
        {id, VisiblePosition(*enemy), enemy->node().forward(), PoseOf(*enemy), enemy->isReadyToPush});
  }
  // Removal waits until the loop is done, because erasing inside it would upset the iteration. An
  // enemy that is hidden without having fallen stays tracked.
  std::erase_if(enemies_, [](const TrackedEnemy& tracked) {
    const Enemy* enemy = tracked.enemy.get();
    return !enemy || (tracked.fallCounted && !Shown(*enemy));
  });
}

void SceneReader::FindZones(engine::Scene& scene, std::string_view tag,
                            std::vector<engine::Ref<engine::Collider>>& into) {
  // The list is rebuilt at each rescan, and tagged objects without a collider are passed over
  // because they have no volume to read.
  into.clear();
  scene.FindObjectsWithTag(tag, foundTagged_);
  for (engine::SceneObject* object : foundTagged_)
    if (engine::Collider* zone = object->GetComponent<engine::Collider>()) into.emplace_back(zone);
}

void SceneReader::ReadZones(const std::vector<engine::Ref<engine::Collider>>& zones,
                            std::vector<engine::Bounds3>& into) {
  // Whether a collider is enabled is checked at every read, so a piece of ground switched off
  // leaves the view at once instead of at the next rescan.
  for (const engine::Ref<engine::Collider>& ref : zones)
    if (const engine::Collider* zone = ref.get(); zone && zone->isActiveAndEnabled()) into.push_back(zone->bounds());
}

void SceneReader::ReadWaves() {
  const WaveManager* waves = waveManager_.get();
  if (!waves) {
    // Without a wave manager the last numbers are dropped, so present is not left over from an
    // earlier read.
    waves_ = {};
    return;
  }
  waves_.present = true;
  waves_.waveNumber = waves->waveCount;
  waves_.enemiesLeft = waves->totalEnemy;
  waves_.lastWaveOn = waves->completeLevel;
}
