#pragma once
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include "autoplay/BotBrain.h"
#include "autoplay/BotView.h"
#include "autoplay/PlayLog.h"
#include "autoplay/SceneReader.h"
#include "platform/core/Subscription.h"
#include "platform/scene/Component.h"

namespace engine {
class Scene;
class ScriptedInput;
class World;
}  // namespace engine

// The bot that plays the game: every frame it looks at the level like a player does, decides,
// and works the controls -- the joystick axes "Horizontal" and "Vertical" and the "Push"
// button -- and nothing else, but for a tap on the victory screen's button to go on. It lives on an object kept across
// scene loads, so it plays one level after the other, and prints what happens (see PlayLog).
class AutoplayBot : public engine::Component {
 public:
  static constexpr const char* kObjectName = "Autoplay";
  // How long the bot looks at the victory screen before it taps its button, in real seconds.
  static constexpr float kVictoryLook = 1.5f;
  // The victory screen's button that pays the level's coins; the bot taps it before going on.
  static constexpr const char* kClaimButton = "ClaimButton";
  static constexpr float kAfterClaim = 0.2f;

  explicit AutoplayBot(std::ostream& out = std::cout);
  ~AutoplayBot() override;

  // Adds the bot to the world's scene; it takes over the input at once.
  static AutoplayBot& Start(engine::World& world, std::ostream& out = std::cout);

  const PlayLog& log() const { return log_; }
  const BotBrain& brain() const { return brain_; }
  const BotView& view() const { return view_; }
  void PrintSummary();
  // At the end of the run, the balance report goes to `path` (nothing is written when empty).
  void WriteBalanceReportTo(std::string path) { balanceReport_ = std::move(path); }

 protected:
  void OnEnable() override;
  void OnUpdate() override;
  void OnDisable() override;
  void OnApplicationQuit() override;

 private:
  void OnGameFinish(bool isWin);
  void NoticeSceneChange();
  void Apply(const BotCommand& command);
  void PressPush();
  void TapVictoryButton();
  void BuyFromPanel();

  std::unique_ptr<engine::ScriptedInput> input_;
  SceneReader reader_;
  BotBrain brain_;
  BotView view_;
  PlayLog log_;
  const engine::Scene* scene_ = nullptr;
  bool summaryPrinted_ = false;
  std::string balanceReport_;
  float victoryShownFor_ = 0.0f;
  engine::Subscription onGameFinish_;
};
