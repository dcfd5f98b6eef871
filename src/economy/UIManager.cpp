/*
 * Keeps the running level's balance and drives the labels and tweens that show it. OnStart reads
 * the stored balance and picks the level's reward factor. The main path is OnGetMoney: it raises
 * and stores the balance, extends the combo, raises OnFallPaid, and then either shows the new
 * balance at once or sends pickups whose landing counts the label up from tempMoney to money.
 * Close ends all paying and storing by setting closed_.
 */
#include "economy/UIManager.h"

#include <cstddef>
#include <string>

#include "framework/Extentions.h"
#include "framework/GameController.h"
#include "framework/LevelController.h"
#include "framework/LevelManager.h"
#include "framework/PlayerPrefsKey.h"
#include "platform/core/Log.h"
#include "platform/core/Saturating.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/Prefs.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenProjection.h"
#include "platform/ui/Text.h"
#include "player/PoolManager.h"

using engine::Vec2;
using engine::Vec3;
using KORVEL::Extentions;
using KORVEL::PlayerPrefsKey;

namespace {

constexpr const char* kComboTimerId = "ComboTimer";
constexpr const char* kComboPrefix = "Combo \n";
constexpr float kComboPunchTime = 0.5f;
constexpr int kComboPunchVibrato = 8;
constexpr float kComboPunchElasticity = 1.0f;
constexpr float kComboLabelHoldTime = 3.0f;

const Vec2 kBannerOpenSize{650.0f, 100.0f};
const Vec2 kBannerClosedSize{0.0f, 100.0f};
constexpr float kBannerSlideTime = 0.7f;
constexpr float kBannerHoldTime = 3.25f;

constexpr int kAddMoneyAmount = 1000;

// The size travels as a Vec3 whose z is unused. Both callbacks hold a Ref, so they do nothing once
// the banner is gone. The caller sets the id, which lets a later message stop the slide.
engine::Tween SlideBanner(engine::RectTransform& banner, const Vec2& size, engine::Ease ease) {
  engine::Ref<engine::RectTransform> target(banner);
  return engine::Tweens::To([target] { return target ? Vec3(target->size(), 0.0f) : Vec3(0.0f); },
                            [target](const Vec3& value) {
                              if (target) target->SetSize(Vec2(value.x, value.y));
                            },
                            Vec3(size, 0.0f), kBannerSlideTime, &banner)
      .SetEase(ease);
}

}  // namespace

void UIManager::Describe(engine::reflect::TypeBuilder<UIManager>& type) {
  type.Base<KORVEL::Singleton<UIManager>>();
  type.Field("moneyImage", &UIManager::moneyImage)
      .Field("tempMoney", &UIManager::tempMoney)
      .Field("money", &UIManager::money)
      .Field("moneyText", &UIManager::moneyText)
      .Field("comboText", &UIManager::comboText)
      .Field("comboCount", &UIManager::comboCount)
      .Field("comboResetTimer", &UIManager::comboResetTimer)
      .Field("getOutButton", &UIManager::getOutButton)
      .Field("touchPad", &UIManager::touchPad)
      .Field("multiplier", &UIManager::multiplier)
      .Field("notificationBG", &UIManager::notificationBG)
      .Field("notificationText", &UIManager::notificationText)
      .Field("tempMultiplier", &UIManager::tempMultiplier)
      .Field("multipliers", &UIManager::multipliers);
  type.Operation("AddMoney", &UIManager::AddMoney).Operation("SaveMoney", &UIManager::SaveMoney);
}

void UIManager::OnStart() {
  _poolManager = PoolManager::Instance();
  _gameController = GameController::Instance();
  if (GameController* controller = _gameController.get())
    onSaveData_ = controller->_SaveData.Subscribe(this, &UIManager::SaveMoney);
  onLevelLeft_ = LevelManager::OnLevelLeft.Subscribe(this, &UIManager::Close);
  comboCount = 0;
  money = engine::Prefs::GetInt(PlayerPrefsKey::Money, 0);
  ShowBalance(money);
  const int level = LevelController::LevelIndex;
  if (level >= 0 && static_cast<std::size_t>(level) < multipliers.size()) {
    multiplier = multipliers[static_cast<std::size_t>(level)];
  } else {
    engine::Log::Warning("UIManager: no reward factor for level index " + std::to_string(level) +
                         "; rewards keep the current factor.");
  }
}

void UIManager::Close() {
  // Set before the balance is zeroed: from here on SaveMoney does nothing, so a save event that
  // comes late cannot store the 0 over the real balance.
  closed_ = true;
  tempMoney = 0;
  money = 0;
  ShowBalance(money);
}

void UIManager::ShowBalance(double value) {
  if (engine::Text* text = moneyText.get()) text->SetText(Extentions::Abbreviate(value));
}

void UIManager::SetMoney(int amount) {
  if (closed_) return;
  // The balance before the change, where the next count-up of the label starts.
  tempMoney = money;
  money = engine::SaturatingAdd(money, amount);
  ShowBalance(money);
}

void UIManager::AddMoney() {
  if (closed_) return;
  // Start and end of the count-up move together, so the distance between them stays the same
  // unless one of them saturates.
  tempMoney = engine::SaturatingAdd(tempMoney, kAddMoneyAmount);
  money = engine::SaturatingAdd(money, kAddMoneyAmount);
  ShowBalance(money);
}

void UIManager::SaveMoney() {
  if (!closed_) engine::Prefs::SetInt(PlayerPrefsKey::Money, money);
}

// The balance is raised and stored before OnFallPaid, so its listeners already read the new money;
// when pickups fly, only the label lags behind.
void UIManager::OnGetMoney(Vec3 pos, int amount, bool isPushed) {
  if (closed_) return;  // a fall in the transition pays into no level
  tempMultiplier = multiplier * static_cast<float>(amount);
  tempMoney = money;
  money = engine::SaturatingAdd(money, engine::SaturatingInt(tempMultiplier));  // 12 x 0.7 pays 8
  SaveMoney();
  FallEnemy();
  OnFallPaid.Invoke();
  // An amount of 12 sends 12 / 5 = 2 pickups. Below 5 none would land to refresh the label, so the
  // balance is shown directly.
  if (isPushed && amount / kMoneyPerPickup >= 1) {
    StartRoutine(GetMoney(pos, amount));
  } else {
    ShowBalance(money);
  }
}

// The pickups are display only and are counted from the amount before the multiplier. The money
// was added before this routine started, so ending it early costs the player nothing.
engine::Routine UIManager::GetMoney(Vec3 pos, int amount) {
  for (int i = 0; i < amount / kMoneyPerPickup; ++i) {
    FlyPickup(pos);
    co_await Extentions::WaitFor(kPickupInterval);
  }
}

void UIManager::FlyPickup(const Vec3& from) {
  engine::Node* icon = moneyImage.get();
  PoolManager* pools = _poolManager.get();
  engine::Node* pickup = icon && pools ? pools->money.ObjectPool.Get() : nullptr;
  if (!pickup) {
    // Without an icon or a pickup to fly, the counter still has to show the new balance.
    ShowBalance(money);
    return;
  }
  pickup->SetParent(icon->parent(), true);
  const engine::ScreenPoint seen = engine::WorldToScreen(from);
  // Screen x and y with the icon's own z, so that the pickup flies in the icon's plane. Rotation
  // and scale are set afresh because pickups are reused through the pool.
  pickup->SetPosition(Vec3(seen.x, seen.y, icon->position().z));
  pickup->SetRotation(engine::IdentityQuat());
  pickup->SetLocalScale(Vec3(1.0f));
  engine::NodeRef flying(pickup);
  engine::Ref<UIManager> self(this);
  engine::Tweens::Move(*pickup, icon->position(), kPickupFlightTime)
      .SetEase(engine::Ease::InBack)
      .OnComplete([self, flying] {
        if (self) self->LandPickup(flying);
      });
}

// Runs once per landed pickup. Each landing starts a count from tempMoney to the balance as it is
// at that moment, so money earned or spent during the flight is included. A pickup or pool that is
// gone skips the release, not the count.
void UIManager::LandPickup(const engine::NodeRef& pickup) {
  if (PoolManager* pools = _poolManager.get(); pools && pickup) pools->money.ObjectPool.Release(*pickup);
  engine::Tweens::Float(
      static_cast<float>(tempMoney), static_cast<float>(money), kCountUpTime,
      [this](float value) { ShowBalance(value); }, this);
}

// Every fall cancels the pending reset and starts a new one, so a combo is a chain of falls less
// than comboResetTimer apart. With 2 seconds, falls at 0, 1.5 and 3 count to 3 and the count
// returns to 0 at 5.
void UIManager::FallEnemy() {
  comboCount = engine::SaturatingAdd(comboCount, 1);
  engine::Tweens::Kill(kComboTimerId);
  engine::Ref<UIManager> self(this);
  engine::Tweens::DelayedCall(comboResetTimer, [self] {
    if (UIManager* wallet = self.get()) wallet->comboCount = 0;
  }).SetId(kComboTimerId);
  ShowCombo();
}

void UIManager::ShowCombo() {
  engine::Text* label = comboText.get();
  if (!label) return;
  label->SetText(kComboPrefix + std::to_string(comboCount));
  label->sceneObject().SetActive(true);
  // The label's own id also covers its pending hide, so a new fall keeps it on screen. The
  // callback captures two words, which a tween keeps without allocating.
  const engine::ObjectId labelId = label->GetInstanceID();
  engine::Tweens::Kill(labelId);
  engine::Node& node = label->node();
  // A punch stopped halfway leaves the label at an odd scale, which would otherwise become the
  // base of the new punch.
  node.SetLocalScale(Vec3(1.0f));
  engine::Ref<engine::Text> shown(label);
  engine::Tweens::PunchScale(node, Vec3(1.2f), kComboPunchTime, kComboPunchVibrato, kComboPunchElasticity)
      .SetId(labelId)
      .OnComplete([shown, labelId] {
        // The hold starts when the punch ends, so the label goes 0.5 + 3 = 3.5 seconds after the
        // last fall. It is timed apart from comboCount, which may already be back at 0.
        engine::Tweens::DelayedCall(kComboLabelHoldTime, [shown] {
          if (engine::Text* text = shown.get()) {
            text->sceneObject().SetActive(false);
            text->node().SetLocalScale(Vec3(1.0f));
          }
        }).SetId(labelId);
      });
}

void UIManager::ShowNotification(const std::string& text) {
  if (engine::Text* label = notificationText.get()) label->SetText(text);
  engine::RectTransform* banner = notificationBG.get();
  if (!banner) return;
  // A newer message restarts the banner's stay instead of being cut short by the older one.
  const engine::TweenId bannerId(*banner);
  engine::Tweens::Kill(bannerId);
  SlideBanner(*banner, kBannerOpenSize, engine::Ease::OutBack).SetId(bannerId);
  engine::Ref<engine::RectTransform> shown(banner);
  // Counted from the call and not from the end of the opening slide: the banner opens for 0.7
  // seconds, stays open for about 2.55 and has closed after about 3.95.
  engine::Tweens::DelayedCall(kBannerHoldTime, [shown, bannerId] {
    // The closing slide carries the banner's id as well, so a message that arrives while it runs
    // stops it and opens the banner again.
    if (shown) SlideBanner(*shown, kBannerClosedSize, engine::Ease::Linear).SetId(bannerId);
  }).SetId(bannerId);
}
