/*
 * Runs one bot decision per frame: the scene is read into a view, the brain turns the view into a
 * command, and the command goes out through a scripted input. The same pass taps the victory
 * screen, buys upgrades from an open panel and feeds the play log. The reader, brain and log carry
 * state from frame to frame, and a change of scene clears the first two and opens a new level in
 * the log. The summary, with the balance report if a path was set, comes on request or at quit.
 */
#include "autoplay/AutoplayBot.h"

#include "autoplay/BalanceReport.h"
#include "economy/CoinManager.h"
#include "economy/UpgradeManager.h"

#include "framework/GameController.h"
#include "framework/LevelController.h"
#include "platform/app/World.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputBindings.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

AutoplayBot::AutoplayBot(std::ostream& out) : log_(out) {}

AutoplayBot::~AutoplayBot() = default;

// The object is marked to survive scene loads before the bot is added, so one bot, with one log,
// covers every level of the run.
AutoplayBot& AutoplayBot::Start(engine::World& world, std::ostream& out) {
  engine::SceneObject& object = world.scene().CreateObject(kObjectName);
  object.KeepOnLoad();
  return object.AddComponent<AutoplayBot>(out);
}

void AutoplayBot::PrintSummary() {
  // Set before the printing, so that a summary asked for by hand is not printed again at quit. The
  // quit handler is what checks it; a second direct call prints once more.
  summaryPrinted_ = true;
  log_.PrintSummary(engine::Time::timeAsDouble());
  if (balanceReport_.empty()) return;
  std::string error;
  if (WriteBalanceReport(balanceReport_, log_.levels(), error)) {
    engine::Log::Info("balance report written to " + balanceReport_);
  } else {
    engine::Log::Error(error);
  }
}

// The bot holds the controls only while it is enabled; the devices get them back otherwise.
void AutoplayBot::OnEnable() {
  if (!input_) input_ = std::make_unique<engine::ScriptedInput>();
  onGameFinish_ = GameController::OnGameFinish.Subscribe(this, &AutoplayBot::OnGameFinish);
}

void AutoplayBot::OnDisable() {
  onGameFinish_.Reset();
  input_.reset();
}

void AutoplayBot::OnApplicationQuit() {
  if (!summaryPrinted_) PrintSummary();
}

// The order matters. The clock is set before anything is logged, a scene change is noticed before
// the reader looks at the new scene, and the panel purchase relies on the money and the open panel
// from this frame's read.
void AutoplayBot::OnUpdate() {
  log_.SetClock(engine::Time::timeAsDouble());
  NoticeSceneChange();
  TapVictoryButton();
  reader_.Read(sceneObject().scene(), view_);
  Apply(brain_.Decide(view_, engine::Time::deltaTime()));
  BuyFromPanel();
  log_.Observe(reader_.waves(), reader_.TakeNewFalls(), view_.money);
  reader_.ReportPurchases(log_);
  reader_.ReportHappenings(log_);
  log_.ObservePlayer(view_.player.fallen);
  log_.WatchProgress(engine::Time::timeAsDouble(), static_cast<int>(view_.enemies.size()), ErrandName(brain_.errand()),
                     brain_.goalPoint());
}

void AutoplayBot::NoticeSceneChange() {
  const engine::Scene* current = &sceneObject().scene();
  // Scenes are told apart by address. The pointer starts as null, so the first frame counts as a
  // change too and opens the log's first level; LevelIndex 0 is logged as level 1.
  if (current == scene_) return;
  scene_ = current;
  reader_.Forget();
  brain_ = BotBrain{};
  victoryShownFor_ = 0.0f;
  log_.StartLevel(LevelController::LevelIndex + 1);
}

void AutoplayBot::OnGameFinish(bool isWin) {
  if (!isWin) return;
  // Pending purchases go to the log before the level is closed as won. What stayed unbought is
  // added only if LevelWon returns true.
  reader_.ReportPurchases(log_);
  if (log_.LevelWon()) reader_.ReportUnbought(log_);
}

// With the panel open, one row a frame: the first row the bot buys that the wallet affords.
void AutoplayBot::BuyFromPanel() {
  UpgradeManager* panel = reader_.openPanel();
  if (!panel) return;
  for (std::size_t index = 0; index < panel->RowCount(); ++index) {
    const UpgradeManager::RowView row = panel->Row(index);
    if (!row.offered || row.complete || reader_.Refused(index) || !BotBuysRow(row.type) || row.price > view_.money)
      continue;
    // A refused row is remembered and skipped from then on, so the next frame can try a later one.
    // Either way the frame ends after this single attempt.
    if (!panel->Buy(static_cast<int>(index))) reader_.RefuseRow(index);
    return;
  }
}

void AutoplayBot::Apply(const BotCommand& command) {
  if (!input_) return;
  input_->SetAxis("Horizontal", command.stick.x);
  input_->SetAxis("Vertical", command.stick.y);
  if (command.push) PressPush();
}

// The victory screen's coin claim first, then the first other button that can be pressed, each
// tapped at its centre; going on tells the coin counter.
void AutoplayBot::TapVictoryButton() {
  const GameController* game = sceneObject().scene().FindObjectOfType<GameController>();
  engine::SceneObject* panel = game ? game->victoryPanel.get() : nullptr;
  if (!input_ || !panel || !panel->activeInHierarchy()) return;
  // The tap happens only in the frame in which the timer crosses kVictoryLook: from 1.49 s, a
  // frame of 0.02 s gives 1.51 and taps, and later frames are no longer due. Unscaled time keeps
  // the timer running when game time is slowed or stopped.
  const bool due = victoryShownFor_ < kVictoryLook;
  victoryShownFor_ += engine::Time::unscaledDeltaTime();
  if (!due || victoryShownFor_ < kVictoryLook) return;
  const engine::Button* tapped = nullptr;
  for (const engine::Button* button : panel->GetComponentsInChildren<engine::Button>()) {
    if (!button->interactable() || !button->sceneObject().activeInHierarchy() ||
        !button->sceneObject().GetComponent<engine::RectTransform>())
      continue;
    // The first usable button is kept unless the claim button turns up later. The RectTransform
    // test above is what allows the unchecked use of its rectangle below.
    if (!tapped || button->sceneObject().name() == kClaimButton) tapped = button;
  }
  if (!tapped) return;
  const engine::PixelRect area = tapped->sceneObject().GetComponent<engine::RectTransform>()->worldRect();
  input_->Click(engine::Vec2(area.x + 0.5f * area.width, area.y + 0.5f * area.height));
  if (tapped->sceneObject().name() == kClaimButton) {
    // Puts the timer back to 1.3 s, so the threshold is crossed again 0.2 s later and another tap
    // follows.
    victoryShownFor_ = kVictoryLook - kAfterClaim;  // the payout is stored at once; a glance, and on
  } else {
    log_.Coins(CoinManager::Coins());
  }
}

// A press and a release in one go: the button reads "down" for exactly one frame.
void AutoplayBot::PressPush() {
  const engine::Input* input = engine::TryCurrent<engine::Input>();
  if (!input) return;
  // The key comes from the current bindings, so the bot still pushes after a rebind. With no key
  // bound, nothing is pressed.
  const auto& keys = input->bindings().KeysFor(engine::InputBindings::kPush);
  if (keys.empty()) return;
  input_->KeyDown(keys.front());
  input_->KeyUp(keys.front());
}
