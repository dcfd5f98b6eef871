#pragma once
#include <cstdint>
#include <vector>

#include <string_view>

#include "autoplay/BotView.h"
#include "framework/UpgradeEmployeeType.h"
#include "platform/core/Ref.h"

namespace engine {
class Scene;
}

namespace engine {
class Collider;
class SceneObject;
}  // namespace engine

class Bridge;
class BridgeSwitch;
class Canon;
class Enemy;
class Glass;
class Helicopter;
class HireZone;
class MinesCollectible;
class RepairGlass;
class UFO;
class PlayLog;
class PlayerController;
class Shelf;
class UIManager;
class Unlockable;
class Upgradable;
class UpgradeManager;
class WaveManager;

// Where the waves stand, as the wave label and counter show it.
struct SeenWaves {
  bool present = false;
  int waveNumber = 0;       // the number on the wave label
  int enemiesLeft = 0;      // of the running wave
  bool lastWaveOn = false;  // the wave that wins the level is running
};

// The panel rows the bot buys: every one that hires someone or makes the stack bigger.
bool BotBuysRow(UpgradeEmployeeType type);

// Reads the loaded scene into the bot's view. What the level holds (player, shelves, stations,
// wallet, waves, enemies, the tagged edge and drop zones, the fence) is looked up again every kRescanFrames
// frames, since waves bring enemies and unlocking a zone can bring stations. Every list keeps its
// storage, so that reading allocates nothing once the lists have grown to the level's size.
class SceneReader {
 public:
  static constexpr int kRescanFrames = 30;

  void Read(engine::Scene& scene, BotView& view);
  // Enemies seen falling out of the level since the last call.
  int TakeNewFalls();
  // Tells `log` of every zone opened, station level gained and panel row bought since the last
  // call, as the pads and the panel show them.
  void ReportPurchases(PlayLog& log);
  // Tells `log` of every zone still closed, station short of its top level and panel row not
  // complete, with the price each still asks.
  void ReportUnbought(PlayLog& log) const;
  // Tells `log` of what the level's machinery did since the last call: every UFO that took off,
  // helper hired, mine that went off, pane that broke or was repaired, bridge that opened, and
  // the boarding of the helicopter.
  void ReportHappenings(PlayLog& log);
  // The panel, when it is open on screen (the player has waited on its pad).
  UpgradeManager* openPanel() const;
  // A row the panel would not sell (its button refuses): the bot no longer goes to buy it.
  void RefuseRow(std::size_t index);
  bool Refused(std::size_t index) const { return index < panelRefused_.size() && panelRefused_[index]; }
  const SeenWaves& waves() const { return waves_; }
  // Drops every handle, for a scene that is about to be replaced.
  void Forget();

 private:
  // An enemy brought back for another life is a new enemy to the bot.
  struct TrackedEnemy {
    engine::Ref<Enemy> enemy;
    std::uint32_t life = 0;
    bool fallCounted = false;
  };

  void Rescan(engine::Scene& scene);
  void RescanMachinery(engine::Scene& scene);
  void Track(Enemy& enemy);
  void FindZones(engine::Scene& scene, std::string_view tag, std::vector<engine::Ref<engine::Collider>>& into);
  void ReadPlayer(SeenPlayer& seen) const;
  void ReadShelves(BotView& view) const;
  void ReadStations(BotView& view) const;
  void ReadEnemies(BotView& view);
  void ReadPads(BotView& view) const;
  void ReadLevers(BotView& view) const;
  void ReadBoarding(BotView& view) const;
  static void ReadZones(const std::vector<engine::Ref<engine::Collider>>& zones, std::vector<engine::Bounds3>& into);
  void ReadWaves();

  engine::Ref<PlayerController> player_;
  engine::Ref<UIManager> wallet_;
  engine::Ref<WaveManager> waveManager_;
  std::vector<engine::Ref<Shelf>> shelves_;
  std::vector<engine::Ref<Canon>> stations_;
  struct TrackedUfo {
    engine::Ref<UFO> ufo;
    bool flying = false;
  };
  std::vector<TrackedUfo> ufos_;
  std::vector<engine::Ref<engine::Collider>> edges_;
  std::vector<engine::Ref<engine::Collider>> drops_;
  std::vector<engine::Ref<engine::Collider>> walls_;
  std::vector<TrackedEnemy> enemies_;
  // Pads with what they showed when last reported.
  struct TrackedZone {
    engine::Ref<Unlockable> zone;
    bool unlocked = false;
  };
  struct TrackedStation {
    engine::Ref<Upgradable> station;
    int level = 0;
  };
  std::vector<TrackedZone> zones_;
  std::vector<TrackedStation> upgradeStations_;
  engine::Ref<UpgradeManager> panel_;
  std::vector<int> panelLevels_;
  std::vector<bool> panelRefused_;
  std::vector<Unlockable*> foundZones_;
  std::vector<Upgradable*> foundUpgradeStations_;
  // What the scene search found, kept between rescans so that they allocate nothing once grown.
  std::vector<Shelf*> foundShelves_;
  std::vector<Canon*> foundStations_;
  std::vector<UFO*> foundUfos_;
  // Machinery, with what it showed when last reported.
  struct TrackedHire {
    engine::Ref<HireZone> zone;
    bool hired = false;
  };
  struct TrackedGlass {
    engine::Ref<Glass> glass;
    bool broken = false;
  };
  struct TrackedLever {
    engine::Ref<BridgeSwitch> lever;
    bool open = false;
  };
  struct TrackedMine {
    engine::Ref<MinesCollectible> mine;
    bool blasted = false;
  };
  std::vector<TrackedHire> hires_;
  std::vector<TrackedGlass> panes_;
  std::vector<engine::Ref<RepairGlass>> repairs_;
  std::vector<TrackedLever> levers_;
  std::vector<TrackedMine> mines_;
  engine::Ref<Helicopter> helicopter_;
  bool boarded_ = false;
  std::vector<engine::Ref<engine::Collider>> grounds_;
  std::vector<HireZone*> foundHires_;
  std::vector<Glass*> foundPanes_;
  std::vector<RepairGlass*> foundRepairs_;
  std::vector<BridgeSwitch*> foundLevers_;
  std::vector<MinesCollectible*> foundMines_;
  std::vector<Enemy*> foundEnemies_;
  std::vector<engine::SceneObject*> foundTagged_;
  SeenWaves waves_;
  int framesToRescan_ = 0;
  int newFalls_ = 0;
};
