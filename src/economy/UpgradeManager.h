#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "economy/ChargeRing.h"
#include "economy/LevelUpgrades.h"
#include "economy/LevelWorkers.h"
#include "economy/SaveUpgrades.h"
#include "economy/Upgrades.h"
#include "framework/Singleton.h"
#include "framework/UpgradeEmployeeType.h"
#include "platform/core/Bounds3.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/NodeRef.h"
#include "platform/tween/Tween.h"

namespace engine {
class BoxCollider;
class Collider;
class ParticleEffect;
class UiImage;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

class GameController;
class LevelManager;
class PlayerController;
class UIManager;

// The upgrade panel of a level. A player who stands on its pad for a second sees the panel, one
// row per upgrade: the carrying capacity, cannon and UFO operators and the supply workers. A
// purchase raises the row's level and value, raises its price by 500 more each time, hires what
// the row sells, is announced through OnCapacityChange (the weapon manager puts the operators on
// their stations) and is stored with the wallet. Two seconds after the level loads every row's
// stored value is announced once more, so what was bought before a restart is back at work.
//
// A row is complete (shows its max label and sells nothing more) by its type: a capacity row at
// level 4, an operator row once its value reaches the level's number of cannons or UFOs, a supply
// row once bought, or at once when the level has no such worker. The capacity row starts at the
// player's own stack capacity and its value is the stack's capacity from then on.
class UpgradeManager : public KORVEL::Singleton<UpgradeManager> {
 public:
  static constexpr float kPanelWaitTime = 1.0f;
  static constexpr float kPanelPopTime = 0.75f;
  static constexpr float kReplayDelay = 2.0f;
  static constexpr float kLevelPunchTime = 0.45f;
  static constexpr int kCompleteLevel = 4;
  // Each purchase raises the price by this times the new level, less this once.
  static constexpr int kPriceStep = 500;
  static constexpr const char* kFileName = "UpgradeData";

  static void Describe(engine::reflect::TypeBuilder<UpgradeManager>& type);

  // What the bot (or any reader) sees of one row.
  struct RowView {
    UpgradeEmployeeType type = UpgradeEmployeeType::PlayerCapacity;
    int level = 1;
    int price = 0;
    float capacity = 0.0f;
    bool complete = false;
    // False for a row the panel refused (an empty or repeated name): it never sells.
    bool offered = true;
  };

  engine::Event<UpgradeEmployeeType, float> OnCapacityChange;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  void OpenUpgradePanel();
  // Each buy button is interactable exactly when the wallet holds the row's price.
  void CheckPrice();
  // The buy button of row `index`. Refused (nothing changes) for an index the panel lacks, a row
  // that is complete or refused, and a price the wallet cannot pay.
  void OnUpgrade(int index);
  // The ad button of a row: a rewarded video, then RewardAdUpgrade once it was watched to the end.
  void OnAdUpgrage(int index);
  // Row `index` bought for a watched ad: free, and refused as OnUpgrade refuses apart from the price.
  void RewardAdUpgrade(int index);
  void UnlockUpgrade();
  void SaveData();
  // Runs once when the level loads (from the start hook).
  void LoadData();

  // ---- for the bot: the panel as a player sees it --------------------------------------------
  // The pad's trigger volume while the pad is shown; nothing while it is hidden or missing.
  std::optional<engine::Bounds3> PadBounds() const;
  // The rows are on screen (the player has waited on the pad), so their buttons can be pressed.
  bool IsOpen() const { return open_; }
  std::size_t RowCount() const { return _Upgrades.size(); }
  RowView Row(std::size_t index) const;
  // Presses row `index`'s buy button: only while the panel is open, and with the button's checks.
  // True when the row was bought.
  bool Buy(int index);

  std::vector<LevelUpgrades> _LevelUpgrades;
  bool isLock = true;
  engine::Ref<engine::ParticleEffect> confetti;
  // The pad's trigger volume.
  engine::Ref<engine::BoxCollider> _BoxCollider;
  // The pad's ring: full at rest, it runs down while the player waits for the panel.
  engine::Ref<engine::UiImage> panelSlider;
  bool isEnter = false;
  engine::NodeRef upgradePanel;
  std::vector<Upgrades> _Upgrades;
  SaveUpgrades _SaveUpgrades;
  // Points the way to the pad until the panel first opens.
  engine::NodeRef Arrow;
  engine::NodeRef TutorialThumb;
  bool isFirstUpgrade = false;
  engine::Vec3 unlockCamPos{0.0f};

 private:
  engine::Ref<LevelManager> _levelManager;

 public:
  bool isAd = false;
  // Only the first entry is used.
  std::vector<LevelWorkers> _LevelWorkers;
  // How long the player stands on the pad before the panel opens.
  float panelWaitTime = kPanelWaitTime;

 protected:
  void OnStart() override;

 private:
  // The purchase of OnUpgrade; `granted` is a purchase nobody pays for.
  bool Purchase(int index, bool granted);
  bool Offered(std::size_t index) const;
  const Workers* LevelStaff() const;
  bool IsComplete(const Upgrades& row) const;
  void LayOut(Upgrades& row);
  void ShowComplete(Upgrades& row);
  // Shows the supply worker a bought supply row hired.
  void ShowWorker(const Upgrades& row) const;
  // What a row's value means outside the panel: the capacity row sets the player's stack, every
  // row is announced.
  void Announce(const Upgrades& row);
  void ApplyCapacity(const Upgrades& row) const;
  void Replay();
  void ClosePanel();
  void CheckNames();
  std::string Path() const;

  engine::Ref<UIManager> _uiManager;
  engine::Ref<GameController> _gameController;
  engine::Ref<PlayerController> _player;
  ChargeRing ring_;
  engine::Tween replay_;
  bool open_ = false;
  // Rows refused for their names, by index.
  std::vector<bool> refused_;
};
