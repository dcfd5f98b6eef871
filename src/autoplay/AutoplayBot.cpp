#include "autoplay/AutoplayBot.h"

#include "framework/GameController.h"
#include "framework/LevelController.h"
#include "platform/app/World.h"
#include "platform/core/Context.h"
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

AutoplayBot& AutoplayBot::Start(engine::World& world, std::ostream& out) {
  engine::SceneObject& object = world.scene().CreateObject(kObjectName);
  object.KeepOnLoad();
  return object.AddComponent<AutoplayBot>(out);
}

void AutoplayBot::PrintSummary() {
  summaryPrinted_ = true;
  log_.PrintSummary(engine::Time::timeAsDouble());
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

void AutoplayBot::OnUpdate() {
  NoticeSceneChange();
  TapVictoryButton();
  reader_.Read(sceneObject().scene(), view_);
  Apply(brain_.Decide(view_, engine::Time::deltaTime()));
  log_.Observe(reader_.waves(), reader_.TakeNewFalls(), view_.money);
  log_.ObservePlayer(view_.player.fallen);
  log_.WatchProgress(engine::Time::timeAsDouble(), static_cast<int>(view_.enemies.size()), ErrandName(brain_.errand()));
}

void AutoplayBot::NoticeSceneChange() {
  const engine::Scene* current = &sceneObject().scene();
  if (current == scene_) return;
  scene_ = current;
  reader_.Forget();
  brain_ = BotBrain{};
  victoryShownFor_ = 0.0f;
  log_.StartLevel(LevelController::LevelIndex + 1);
}

void AutoplayBot::OnGameFinish(bool isWin) {
  if (isWin) log_.LevelWon();
}

void AutoplayBot::Apply(const BotCommand& command) {
  if (!input_) return;
  input_->SetAxis("Horizontal", command.stick.x);
  input_->SetAxis("Vertical", command.stick.y);
  if (command.push) PressPush();
}

// The first button of the victory screen, tapped once at its centre.
void AutoplayBot::TapVictoryButton() {
  const GameController* game = sceneObject().scene().FindObjectOfType<GameController>();
  engine::SceneObject* panel = game ? game->victoryPanel.get() : nullptr;
  if (!input_ || !panel || !panel->activeInHierarchy()) return;
  const bool due = victoryShownFor_ < kVictoryLook;
  victoryShownFor_ += engine::Time::unscaledDeltaTime();
  if (!due || victoryShownFor_ < kVictoryLook) return;
  for (const engine::Button* button : panel->GetComponentsInChildren<engine::Button>()) {
    const engine::RectTransform* rect = button->sceneObject().GetComponent<engine::RectTransform>();
    if (!button->interactable() || !rect) continue;
    const engine::PixelRect area = rect->worldRect();
    input_->Click(engine::Vec2(area.x + 0.5f * area.width, area.y + 0.5f * area.height));
    return;
  }
}

// A press and a release in one go: the button reads "down" for exactly one frame.
void AutoplayBot::PressPush() {
  const engine::Input* input = engine::TryCurrent<engine::Input>();
  if (!input) return;
  const auto& keys = input->bindings().KeysFor(engine::InputBindings::kPush);
  if (keys.empty()) return;
  input_->KeyDown(keys.front());
  input_->KeyUp(keys.front());
}
