#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Singleton.h"
#include "platform/core/Ref.h"
#include "platform/core/Subscription.h"

namespace engine {
class SceneObject;
class Slider;
class Text;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

// Every won level brings the next collectable item closer: its progress is stored under its name
// at the win, and the victory screen fills the item's silhouette with colour from the bottom,
// counting the progress up, with a celebration when the item is unlocked. Items unlock in list
// order.
class ItemManager : public KORVEL::Singleton<ItemManager> {
 public:
  struct Item {
    std::string itemImage;  // the picture, by name
    std::string name;       // shown, and the stored key of the progress
    int progress = 50;      // gained by each won level
    int maxProgress = 100;  // unlocked once the progress reaches it

    static void Describe(engine::reflect::TypeBuilder<Item>& type);

    int UnlockProgress() const;
    int Min() const { return 0; }
    int Max() const { return maxProgress; }
    // At or past the maximum, so a step that does not divide the maximum still unlocks.
    bool IsUnlocked() const { return UnlockProgress() >= maxProgress; }
  };

  static constexpr std::string_view PROGRESS = "PROGRESS : {0}%";
  static constexpr float kShowDelay = 1.0f;
  static constexpr float kFillTime = 1.0f;
  static constexpr float kParticlesDelay = 1.0f;
  static constexpr float kPunchTime = 1.0f;

  static void Describe(engine::reflect::TypeBuilder<ItemManager>& type);

  void ItemManagerOnGameFinish(bool isWin);
  // The victory screen's display of the item the win advanced; nothing when no item was picked.
  void UnlockItem();
  void SetUp();
  void UnlockItemWithProgress();
  void UpdateProgressText();
  void CheckMaxProgress();
  void ShowBackgroundParticles();

  // What the last win did, for whoever reports on the level: the item it advanced (nothing when
  // every item is unlocked or the level was lost) and its progress before and after.
  const Item* itemToUnlock() const;
  int progressFrom() const { return _from; }
  int progressTo() const { return _to; }
  const std::vector<Item>& items() const { return _items; }

  bool _useItemNameAsTitle = false;
  engine::Ref<engine::SceneObject> _backgroundParticles;
  engine::Ref<engine::SceneObject> _starExplosion;
  engine::Ref<engine::Slider> _itemSlider;
  engine::Ref<engine::Text> _titleText;
  engine::Ref<engine::Text> _progressText;
  std::vector<Item> _items;

 protected:
  void OnAwake() override;

 private:
  // The first item still to unlock; items that can never get there are passed over, with a warning.
  std::optional<std::size_t> NextItem() const;

  int _from = 0;
  int _to = 0;
  std::optional<std::size_t> _itemToUnlock;
  engine::Subscription onGameFinish_;
};
