#pragma once
#include <string>
#include <vector>

#include "framework/GameStatics.h"
#include "framework/Singleton.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Subscription.h"
#include "platform/routine/Routine.h"
#include "platform/scene/NodeRef.h"

namespace engine {
class RectTransform;
class Text;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

class GameController;
class PoolManager;

// The level's wallet and the display around it: the balance ("Money" in the store), the reward
// of every fallen enemy with its flying pickups, the combo label and the notification banner.
class UIManager : public KORVEL::Singleton<UIManager> {
 public:
  static constexpr float kPickupFlightTime = 1.0f;
  static constexpr float kPickupInterval = 0.08f;
  static constexpr float kCountUpTime = 0.3f;
  static constexpr int kMoneyPerPickup = 5;

  static void Describe(engine::reflect::TypeBuilder<UIManager>& type);

  // Spending passes a negative amount; callers check the balance first. Not stored at once.
  void SetMoney(int amount);
  void AddMoney();
  void SaveMoney();
  // The reward of one fallen enemy worth `amount`, paid and stored at once; then onFallPaid.
  void OnGetMoney(engine::Vec3 pos, int amount, bool isPushed);
  // After a wallet has paid for a fallen enemy (the waves count the fall).
  static inline KORVEL::GameEvent<> OnFallPaid;
  engine::Routine GetMoney(engine::Vec3 pos, int amount);
  void FallEnemy();
  void ShowNotification(const std::string& text);

 private:
  engine::NodeRef moneyImage;

 public:
  int tempMoney = 0;
  int money = 0;
  engine::Ref<engine::Text> moneyText;
  engine::Ref<engine::Text> comboText;
  int comboCount = 0;
  float comboResetTimer = 2.0f;
  engine::NodeRef getOutButton;
  engine::NodeRef touchPad;

 private:
  engine::Ref<PoolManager> _poolManager;
  engine::Ref<GameController> _gameController;
  engine::Subscription onSaveData_;
  engine::Subscription onLevelLeft_;
  // The level has been left: the balance is 0 and stays so, and nothing is stored, until the
  // next level's wallet starts.
  bool closed_ = false;

 public:
  float multiplier = 1.0f;
  engine::Ref<engine::RectTransform> notificationBG;
  engine::Ref<engine::Text> notificationText;
  float tempMultiplier = 0.0f;
  std::vector<float> multipliers;

 protected:
  void OnStart() override;

 private:
  void Close();
  void ShowBalance(double value);
  // One pickup from the fallen enemy's place on screen to the counter's icon.
  void FlyPickup(const engine::Vec3& from);
  void LandPickup(const engine::NodeRef& pickup);
  void ShowCombo();
};
