/*
 * Runs an upgrade shop: standing on its pad runs a charge ring, and when that finishes a panel
 * opens whose rows sell levels. Button presses, rewarded videos and Buy meet in Purchase, which
 * charges the wallet unless the purchase is granted, updates the row, announces its capacity and
 * stores the result. LoadData fills the rows by position from the record and schedules Replay,
 * which announces the loaded values. CheckNames has to mark the refused rows before rows are laid
 * out or sold. IsComplete decides by row type whether anything is left to sell.
 */
#include "economy/UpgradeManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "economy/UIManager.h"
#include "framework/BoolPrefs.h"
#include "framework/Extentions.h"
#include "framework/GameController.h"
#include "framework/LevelManager.h"
#include "framework/PlayerPrefsKey.h"
#include "framework/SaveSystem.h"
#include "framework/SoundConstants.h"
#include "platform/core/Log.h"
#include "platform/core/Saturating.h"
#include "platform/physics/BoxCollider.h"
#include "platform/reflect/Type.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "player/PlayerController.h"
#include "player/Stacker.h"
#include "services/AdManager.h"
#include "services/AudioManager.h"

using engine::Vec3;
using KORVEL::Extentions;

namespace {

constexpr const char* kLevelPrefix = "LEVEL ";
constexpr const char* kNotEnoughMoney = "NOT ENOUGH MONEY";
const Vec3 kLevelPunch{1.1f, 1.1f, 1.1f};

// At most 7 significant digits, no trailing zeros: 3, 2.5, 0.1. A zero of either sign is "0".
std::string NumberText(float value) {
  // Negative zero compares equal to 0, so this assignment drops its sign; printf would otherwise
  // write "-0".
  if (value == 0.0f) value = 0.0f;
  char buffer[32];
  // As a double, 0.1f is about 0.100000001; seven digits round that back to "0.1". Large or tiny
  // values switch to exponent form, which keeps the text well inside the buffer.
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
  return buffer;
}

// The gain of the next purchase: "+2", "+0.5", and a loss with its minus sign only.
std::string GainText(float inc) { return (inc < 0.0f ? "" : "+") + NumberText(inc); }

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
  // A row may leave a label unset; its text is then dropped.
  if (engine::Text* shown = label.get()) shown->SetText(std::move(text));
}

void SetShown(const engine::NodeRef& node, bool shown) {
  if (engine::Node* target = node.get())
    shown ? Extentions::Show(target->sceneObject()) : Extentions::Hide(target->sceneObject());
}

// Same as above for components, which reach their scene object directly. An unset reference is
// skipped here too.
template <class T>
void SetShown(const engine::Ref<T>& component, bool shown) {
  if (T* target = component.get())
    shown ? Extentions::Show(target->sceneObject()) : Extentions::Hide(target->sceneObject());
}

// A stored row the panel can take: a level that counts purchases, a price nobody is paid by and
// values that are numbers.
bool Usable(const UpgradeData& data) {
  // A NaN capacity must not get in: each comparison with it is false, so an operator row would
  // never count as complete.
  return data.level >= 1 && data.price >= 0 && std::isfinite(data.capacity) && std::isfinite(data.inc);
}

}  // namespace

void UpgradeManager::Describe(engine::reflect::TypeBuilder<UpgradeManager>& type) {
  type.Base<KORVEL::Singleton<UpgradeManager>>();
  type.Field("_LevelUpgrades", &UpgradeManager::_LevelUpgrades)
      .Field("isLock", &UpgradeManager::isLock)
      .Field("confetti", &UpgradeManager::confetti)
      .Field("_BoxCollider", &UpgradeManager::_BoxCollider)
      .Field("panelSlider", &UpgradeManager::panelSlider)
      .Field("isEnter", &UpgradeManager::isEnter)
      .Field("upgradePanel", &UpgradeManager::upgradePanel)
      .Field("_Upgrades", &UpgradeManager::_Upgrades)
      .Field("_SaveUpgrades", &UpgradeManager::_SaveUpgrades)
      .Field("Arrow", &UpgradeManager::Arrow)
      .Field("TutorialThumb", &UpgradeManager::TutorialThumb)
      .Field("isFirstUpgrade", &UpgradeManager::isFirstUpgrade)
      .Field("unlockCamPos", &UpgradeManager::unlockCamPos)
      .Field("isAd", &UpgradeManager::isAd)
      .Field("_LevelWorkers", &UpgradeManager::_LevelWorkers)
      .Field("panelWaitTime", &UpgradeManager::panelWaitTime, {0, 60});
  type.Operation("OpenUpgradePanel", &UpgradeManager::OpenUpgradePanel)
      .Operation("CheckPrice", &UpgradeManager::CheckPrice)
      .Operation("OnUpgrade", &UpgradeManager::OnUpgrade)
      .Operation("OnAdUpgrage", &UpgradeManager::OnAdUpgrage)
      .Operation("RewardAdUpgrade", &UpgradeManager::RewardAdUpgrade)
      .Operation("UnlockUpgrade", &UpgradeManager::UnlockUpgrade)
      .Operation("SaveData", &UpgradeManager::SaveData)
      .Operation("LoadData", &UpgradeManager::LoadData);
}

// Names the object in warnings by its place in the scene, built from the leaf upwards: a node Pad
// under Shop under Root gives "UpgradeManager Root/Shop/Pad".
std::string UpgradeManager::Path() const {
  std::string path = sceneObject().name();
  for (const engine::Node* up = node().parent(); up; up = up->parent()) path = up->sceneObject().name() + "/" + path;
  return "UpgradeManager " + path;
}

void UpgradeManager::OnStart() {
  _levelManager = LevelManager::Instance();
  _uiManager = UIManager::Instance();
  _gameController = GameController::Instance();
  _player = PlayerController::Instance();
  // Locked is the default passed for the preference; UnlockUpgrade stores false under the same
  // key.
  isLock = KORVEL::BoolPrefs::Get(KORVEL::PlayerPrefsKey::UpgradeLock, true);
  if (_LevelWorkers.empty())
    engine::Log::Warning(Path() + " has no level workers; its operator rows count no cannons or UFOs.");
  // Order matters: LoadData lays the rows out by the marks set here, and it reads the stack
  // through the _player found above.
  CheckNames();
  LoadData();
}

// The first row with a name keeps it: with the names A, B, A only row 2 is refused. A refused row
// stays in _Upgrades, so the positions by which the record is read do not shift.
void UpgradeManager::CheckNames() {
  refused_.assign(_Upgrades.size(), false);
  for (std::size_t i = 0; i < _Upgrades.size(); ++i) {
    const std::string& name = _Upgrades[i].name;
    if (name.empty()) {
      refused_[i] = true;
      engine::Log::Warning(Path() + ": row " + std::to_string(i) + " has no name; it is not offered.");
      continue;
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (_Upgrades[j].name != name) continue;
      refused_[i] = true;
      engine::Log::Warning(Path() + ": row " + std::to_string(i) + " repeats the name \"" + name + "\" of row " +
                           std::to_string(j) + "; it is not offered.");
      break;
    }
  }
}

// An index without a mark counts as offered, which is the case for each row until CheckNames has
// run. Callers check the range of the index themselves.
bool UpgradeManager::Offered(std::size_t index) const { return index >= refused_.size() || !refused_[index]; }

const Workers* UpgradeManager::LevelStaff() const {
  // Only the first entry of _LevelWorkers is used. Callers must handle null, which stands for a
  // level without workers.
  return _LevelWorkers.empty() ? nullptr : &_LevelWorkers.front()._Workerskers;
}

// ---- the pad and the panel -------------------------------------------------------------------

void UpgradeManager::OnTriggerEnter(engine::Collider& other) {
  if (!other.sceneObject().CompareTag("Player") || isEnter) return;
  // Set at once, so another enter while the ring still runs does not start it again.
  isEnter = true;
  OpenUpgradePanel();
}

void UpgradeManager::OnTriggerExit(engine::Collider& other) {
  if (!other.sceneObject().CompareTag("Player") || !isEnter) return;
  ClosePanel();
}

void UpgradeManager::OpenUpgradePanel() {
  // The callback runs later and may outlive this object, hence the reference that is checked
  // before use.
  const engine::Ref<UpgradeManager> self(this);
  ring_.Start(*this, panelSlider.get(), panelWaitTime, ChargeRing::Direction::RunsDown, Path(), [self] {
    UpgradeManager* panel = self.get();
    if (!panel) return;
    // Prices are checked before the panel shows, so its buttons appear in the right state. Buy is
    // accepted only from the next line on, not while the ring is running.
    panel->CheckPrice();
    panel->open_ = true;
    if (engine::Node* shown = panel->upgradePanel.get()) {
      Extentions::Show(shown->sceneObject());
      // Starts from nothing on each opening, so the pop plays in full also after an earlier visit.
      shown->SetLocalScale(Vec3(0.0f));
      engine::Tweens::Scale(*shown, Vec3(1.0f), kPanelPopTime).SetEase(engine::Ease::OutBack);
    }
    SetShown(panel->Arrow, false);
  });
}

void UpgradeManager::ClosePanel() {
  isEnter = false;
  open_ = false;
  // Leaving early comes through here as well, with the ring still running and the panel not yet
  // open.
  ring_.Stop();
  if (engine::Node* shown = upgradePanel.get()) {
    // Ends a pop that is still playing, so that it does not go on scaling a hidden panel.
    engine::Tweens::KillTarget(shown->sceneObject());
    Extentions::Hide(shown->sceneObject());
  }
}

void UpgradeManager::CheckPrice() {
  const UIManager* wallet = _uiManager.get();
  // Without a wallet the money counts as 0, which leaves only rows with a price of 0 buyable.
  const int money = wallet ? wallet->money : 0;
  for (const Upgrades& row : _Upgrades)
    if (engine::Button* buy = row.buyButton.get()) buy->SetInteractable(money >= row._UpgradeData.price);
}

// ---- purchases -------------------------------------------------------------------------------

void UpgradeManager::OnUpgrade(int index) { Purchase(index, isAd); }

void UpgradeManager::OnAdUpgrage(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= _Upgrades.size()) {
    engine::Log::Warning(Path() + " has no row " + std::to_string(index) + " to grant.");
    return;
  }
  // Asked before the video is offered, so nobody watches one for a row that has nothing left to
  // give.
  if (IsComplete(_Upgrades[static_cast<std::size_t>(index)])) return;
  // The upgrade is granted only once the video was watched to the end; the panel may have gone
  // with its scene by then.
  AdManager::ShowRewarded(RewardType::UnlockProp, [panel = engine::Ref<UpgradeManager>(this), index](RewardType) {
    if (UpgradeManager* manager = panel.get()) manager->RewardAdUpgrade(index);
  });
}

void UpgradeManager::RewardAdUpgrade(int index) {
  isAd = true;
  Purchase(index, true);
  // A grant the panel refused must not make the next paid purchase free.
  isAd = false;
}

// Needs the open panel and is charged in every case: unlike OnUpgrade it does not look at isAd.
bool UpgradeManager::Buy(int index) { return open_ && Purchase(index, false); }

// Returns true only when the row was raised. The refusals come first and leave the row untouched;
// after them nothing can fail halfway. A granted purchase skips the charge but raises level,
// capacity and price like a paid one.
bool UpgradeManager::Purchase(int index, bool granted) {
  if (index < 0 || static_cast<std::size_t>(index) >= _Upgrades.size()) {
    engine::Log::Warning(Path() + " has no row " + std::to_string(index) + " to sell.");
    isAd = false;
    return false;
  }
  Upgrades& row = _Upgrades[static_cast<std::size_t>(index)];
  UpgradeData& data = row._UpgradeData;
  if (!Offered(static_cast<std::size_t>(index)) || IsComplete(row)) {
    isAd = false;
    return false;
  }
  UIManager* wallet = _uiManager.get();
  // Beyond this test an ungranted purchase has a wallet with enough money, which the charge below
  // relies on when it uses the pointer unchecked.
  if (!granted && (!wallet || wallet->money < data.price)) {
    if (wallet) wallet->ShowNotification(kNotEnoughMoney);
    CheckPrice();
    return false;
  }

  data.level = engine::SaturatingAdd(data.level, 1);
  SetText(row.levelText, kLevelPrefix + std::to_string(data.level));
  if (engine::Text* label = row.levelText.get()) {
    engine::Node& labelNode = label->node();
    // Quick purchases can overlap: the running punch is ended and the scale put back to 1, so each
    // punch starts from the normal size.
    engine::Tweens::KillTarget(label->sceneObject(), true);
    labelNode.SetLocalScale(Vec3(1.0f));
    engine::Tweens::PunchScale(labelNode, kLevelPunch, kLevelPunchTime);
  }
  // With a capacity of 3 and an inc of 2 the row now shows 5, and "+2" again for the purchase
  // after it.
  data.capacity += data.inc;
  SetText(row.from, NumberText(data.capacity));
  SetText(row.to, GainText(data.inc));

  // Has to stay above the new price, as the player pays the one that was shown.
  if (!granted) wallet->SetMoney(-data.price);
  isAd = false;

  // Adds kPriceStep times (level - 1), with the level already raised. The first purchase reaches
  // level 2 and adds one step, the next two, then three, so after three purchases the price is six
  // steps above its start. The saturating calls keep a huge level or price from overflowing.
  data.price = engine::SaturatingAdd(
      data.price, engine::SaturatingAdd(engine::SaturatingMultiply(kPriceStep, data.level), -kPriceStep));
  SetText(row.priceText, std::to_string(data.price));

  if (GameController* controller = _gameController.get()) controller->Vibrate();
  if (AudioManager* audio = AudioManager::Instance()) audio->Play(KORVEL::SoundConstants::Clip_StackUp);
  // All rows are tested again, since the money spent here may have put other rows out of reach.
  CheckPrice();

  ShowWorker(row);
  if (IsComplete(row)) ShowComplete(row);
  Announce(row);
  // The wallet goes with the record, so that a purchase is kept whole or not at all.
  SaveData();
  if (wallet) wallet->SaveMoney();
  // Sent with the level just reached, so the first purchase of a row reports its name followed by
  // "_2".
  if (GameController* controller = _gameController.get())
    controller->UpgradeEvent(row.name + "_" + std::to_string(data.level));
  return true;
}

// Operator rows end when capacity reaches the number of stations: with 3 cannons, 2 can still be
// raised and 3 is complete. Supplier rows sell once, so level 2 ends them, and a supplier without
// a worker object counts as complete from the start. The remaining rows end at kCompleteLevel.
// Without level staff the station totals are 0, so an operator row with a capacity of 0 or more is
// complete.
bool UpgradeManager::IsComplete(const Upgrades& row) const {
  const UpgradeData& data = row._UpgradeData;
  const Workers* staff = LevelStaff();
  switch (row._UpgradeType) {
    case UpgradeEmployeeType::CannonOperator:
      return data.capacity >= static_cast<float>(staff ? staff->totalCannons : 0);
    case UpgradeEmployeeType::UfoOperator:
      return data.capacity >= static_cast<float>(staff ? staff->totalUfos : 0);
    case UpgradeEmployeeType::BombSupplier:
      return data.level > 1 || !staff || !staff->_Worker;
    case UpgradeEmployeeType::MinesSupplier:
      return data.level > 1 || !staff || !staff->_MineWorker;
    case UpgradeEmployeeType::PlayerCapacity:
    default:
      return data.level >= kCompleteLevel;
  }
}

// Hides the gain along with both buttons, as no further purchase follows. It may be repeated on
// the same row without further effect, which happens when LayOut and Replay both find it complete.
void UpgradeManager::ShowComplete(Upgrades& row) {
  SetShown(row.maxText, true);
  SetShown(row.buyButton, false);
  SetShown(row.adButton, false);
  SetShown(row.to, false);
}

void UpgradeManager::ShowWorker(const Upgrades& row) const {
  const Workers* staff = LevelStaff();
  // Level 1 means that nothing was bought yet, so the worker stays as the scene has it.
  if (!staff || row._UpgradeData.level <= 1) return;
  const engine::Ref<engine::SceneObject>* worker =
      row._UpgradeType == UpgradeEmployeeType::BombSupplier    ? &staff->_Worker
      : row._UpgradeType == UpgradeEmployeeType::MinesSupplier ? &staff->_MineWorker
                                                               : nullptr;
  // Row types other than the two suppliers have no worker object here and leave the pointer null.
  if (worker && *worker) Extentions::Show(**worker);
}

void UpgradeManager::Announce(const Upgrades& row) {
  // Comes before the event, so listeners that look at the player's stack already find the new
  // limit.
  ApplyCapacity(row);
  OnCapacityChange.Invoke(row._UpgradeType, row._UpgradeData.capacity);
}

void UpgradeManager::ApplyCapacity(const Upgrades& row) const {
  // Other row types reach the game through OnCapacityChange alone; only this one is written
  // straight to the player.
  if (row._UpgradeType != UpgradeEmployeeType::PlayerCapacity) return;
  const PlayerController* player = _player.get();
  Stacker* stack = player ? player->_Stacker.get() : nullptr;
  if (!stack) return;
  // A stack holds whole items, and never fewer than none.
  stack->MAX_CAPACITY = std::max(0, engine::SaturatingInt(std::round(static_cast<double>(row._UpgradeData.capacity))));
}

void UpgradeManager::UnlockUpgrade() {
  // Once unlocked, further calls return here and do not write the preference again.
  if (!isLock) return;
  isLock = false;
  KORVEL::BoolPrefs::Set(KORVEL::PlayerPrefsKey::UpgradeLock, false);
}

// ---- the record ------------------------------------------------------------------------------

void UpgradeManager::SaveData() {
  // Built anew from the rows in their order, refused ones included, because LoadData matches
  // entries to rows by position. Changing the order of the rows would hand stored values to the
  // wrong ones.
  SaveUpgrades record;
  record._UpgradeData.reserve(_Upgrades.size());
  for (const Upgrades& row : _Upgrades) record._UpgradeData.push_back(row._UpgradeData);
  _SaveUpgrades = std::move(record);
  KORVEL::SaveSystem::SaveAsJSON(_SaveUpgrades, kFileName);
}

void UpgradeManager::LoadData() {
  // LoadData can also be called as an operation of its own, before OnStart has set the marks; a
  // differing size shows that they do not fit the rows.
  if (refused_.size() != _Upgrades.size()) CheckNames();
  // The level's start for the capacity row is what the player carries.
  const PlayerController* player = _player.get();
  if (const Stacker* stack = player ? player->_Stacker.get() : nullptr)
    for (Upgrades& row : _Upgrades)
      if (row._UpgradeType == UpgradeEmployeeType::PlayerCapacity)
        row._UpgradeData.capacity = static_cast<float>(stack->MAX_CAPACITY);
  std::optional<SaveUpgrades> stored;
  if (KORVEL::SaveSystem::LoadFromJSON(kFileName, stored)) {
    // Row by row: rows the record lacks keep the level's values, entries past the rows are left.
    for (std::size_t i = 0; i < _Upgrades.size() && i < stored->_UpgradeData.size(); ++i) {
      const UpgradeData& entry = stored->_UpgradeData[i];
      // One bad entry costs only its own row; the others are still taken over.
      if (Usable(entry)) {
        _Upgrades[i]._UpgradeData = entry;
      } else {
        engine::Log::Warning(Path() + ": the stored row " + std::to_string(i) + " cannot be used (level " +
                             std::to_string(entry.level) + ", price " + std::to_string(entry.price) +
                             "); it keeps the level's values.");
      }
    }
    _SaveUpgrades = std::move(*stored);
  } else {
    // Nothing could be loaded, so the level's own values become the first record.
    SaveData();
  }
  for (Upgrades& row : _Upgrades) {
    LayOut(row);
    ApplyCapacity(row);
  }
  // A second load within the delay replaces the pending replay, so the values are announced once.
  // OnCapacityChange waits for that replay, which lets listeners that subscribe in the meantime
  // hear the loaded values.
  replay_.Kill(false);
  const engine::Ref<UpgradeManager> self(this);
  replay_ = engine::Tweens::DelayedCall(kReplayDelay, [self] {
    if (UpgradeManager* panel = self.get()) panel->Replay();
  });
}

void UpgradeManager::LayOut(Upgrades& row) {
  const UpgradeData& data = row._UpgradeData;
  SetText(row.levelText, kLevelPrefix + std::to_string(data.level));
  SetText(row.from, NumberText(data.capacity));
  // Worked out from the row's address, so the argument must be an element of _Upgrades itself; a
  // copy would give a meaningless index.
  const std::size_t index = static_cast<std::size_t>(&row - _Upgrades.data());
  // A refused row still shows its level and capacity, but offers no way to buy and no gain.
  if (!Offered(index)) {
    SetShown(row.buyButton, false);
    SetShown(row.adButton, false);
    SetShown(row.to, false);
    return;
  }
  SetText(row.priceText, std::to_string(data.price));
  SetText(row.to, GainText(data.inc));
  if (IsComplete(row)) ShowComplete(row);
}

void UpgradeManager::Replay() {
  for (std::size_t i = 0; i < _Upgrades.size(); ++i) {
    Upgrades& row = _Upgrades[i];
    if (!Offered(i)) continue;
    if (IsComplete(row)) {
      // Inside this branch is enough: a supplier row that was bought has a level above 1, which
      // makes it complete.
      ShowWorker(row);
      ShowComplete(row);
    }
    // Sent for complete rows too, because listeners need the capacity reached in earlier sessions.
    Announce(row);
  }
  CheckPrice();
}

// ---- what the bot reads ----------------------------------------------------------------------

std::optional<engine::Bounds3> UpgradeManager::PadBounds() const {
  const engine::BoxCollider* pad = _BoxCollider.get();
  // A pad that is switched off yields no bounds, just like a missing one.
  if (!pad || !pad->isActiveAndEnabled()) return std::nullopt;
  return pad->bounds();
}

UpgradeManager::RowView UpgradeManager::Row(std::size_t index) const {
  // An index past the end is answered with a row that is not offered, so a caller may probe
  // without knowing the count.
  if (index >= _Upgrades.size()) return RowView{.offered = false};
  const Upgrades& row = _Upgrades[index];
  return RowView{.type = row._UpgradeType,
                 .level = row._UpgradeData.level,
                 .price = row._UpgradeData.price,
                 .capacity = row._UpgradeData.capacity,
                 .complete = IsComplete(row),
                 .offered = Offered(index)};
}
