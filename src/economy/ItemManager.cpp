/*
 * Moves one locked item closer to being unlocked after a win and shows that gain on a slider. The
 * finish handler picks the item, works out the start and end progress and stores the end at once.
 * UnlockItem later only plays this back: it prepares the pictures, waits, tweens the slider to the
 * end while the percentage follows, and celebrates if the maximum is reached. The handler must
 * have run first; without a win or a suitable item UnlockItem returns at once.
 */
#include "economy/ItemManager.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "economy/ItemPictures.h"
#include "framework/Extentions.h"
#include "framework/GameController.h"
#include "platform/core/Log.h"
#include "platform/core/Saturating.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/Prefs.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

using KORVEL::Extentions;

namespace {

constexpr const char* kNewItemTitle = "NEW ITEM UNLOCKED";
constexpr const char* kUnlockedSuffix = " UNLOCKED";

std::string Upper(std::string text) {
  // toupper is undefined for negative values other than EOF, hence the cast through unsigned char.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

void SetAlpha(engine::Text& label, float alpha) {
  engine::Color color = label.color();
  color.a = alpha;
  label.SetColor(color);
}

void ShowPicture(engine::UiImage& image, const std::string& picture, const engine::Color& color) {
  image.SetColor(color);
  image.SetSprite(picture);
  image.SetType(engine::UiImage::Type::Filled);
  image.SetFillMethod(engine::UiImage::FillMethod::Vertical);
}

}  // namespace

void ItemManager::Item::Describe(engine::reflect::TypeBuilder<Item>& type) {
  type.Field("itemImage", &Item::itemImage)
      .Field("name", &Item::name)
      .Field("progress", &Item::progress, {-1e6, 1e6})
      .Field("maxProgress", &Item::maxProgress, {0, 1e6});
}

// Progress is stored under the item's name, so items of the same name share it and a renamed item
// starts again from 0.
int ItemManager::Item::UnlockProgress() const { return engine::Prefs::GetInt(name, 0); }

void ItemManager::Describe(engine::reflect::TypeBuilder<ItemManager>& type) {
  type.Base<KORVEL::Singleton<ItemManager>>();
  type.Field("_useItemNameAsTitle", &ItemManager::_useItemNameAsTitle)
      .Field("_backgroundParticles", &ItemManager::_backgroundParticles)
      .Field("_starExplosion", &ItemManager::_starExplosion)
      .Field("_itemSlider", &ItemManager::_itemSlider)
      .Field("_titleText", &ItemManager::_titleText)
      .Field("_progressText", &ItemManager::_progressText)
      .Field("_items", &ItemManager::_items);
  type.Operation("UnlockItem", &ItemManager::UnlockItem);
}

void ItemManager::OnAwake() {
  ItemPictures::Add();
  onGameFinish_ = GameController::OnGameFinish.Subscribe(this, &ItemManager::ItemManagerOnGameFinish);
  if (engine::Text* title = _titleText.get()) SetAlpha(*title, 0.0f);
}

// The choice is kept as an index and checked on each call, so a list that was reallocated or
// shortened leaves no dangling pointer behind; an index past its end gives null.
const ItemManager::Item* ItemManager::itemToUnlock() const {
  return _itemToUnlock && *_itemToUnlock < _items.size() ? &_items[*_itemToUnlock] : nullptr;
}

// List order decides: the first locked item that gains progress takes the whole gain, and later
// ones wait until it is unlocked.
std::optional<std::size_t> ItemManager::NextItem() const {
  for (std::size_t i = 0; i < _items.size(); ++i) {
    const Item& item = _items[i];
    if (item.IsUnlocked()) continue;
    if (item.progress <= 0) {
      engine::Log::Warning("ItemManager: the item \"" + item.name + "\" gains " + std::to_string(item.progress) +
                           " progress a win, so it could never be unlocked; it is skipped.");
      continue;
    }
    return i;
  }
  return std::nullopt;
}

void ItemManager::ItemManagerOnGameFinish(bool isWin) {
  // One finish is enough: a second event would store the gain twice. A loss also ends the
  // subscription.
  onGameFinish_.Reset();
  if (!isWin) return;
  _itemToUnlock = NextItem();
  const Item* item = itemToUnlock();
  if (!item) return;
  // With a maximum of 100 and a gain of 30, a stored 40 runs from 40 to 70, and a stored 80 from
  // 80 to 100. The clamp covers a stored value outside the item's present range.
  _from = std::clamp(item->UnlockProgress(), item->Min(), item->Max());
  _to = std::min(engine::SaturatingAdd(_from, item->progress), item->Max());
  engine::Prefs::SetInt(item->name, _to);
  if (engine::Slider* slider = _itemSlider.get()) {
    slider->SetRange(static_cast<float>(item->Min()), static_cast<float>(item->Max()));
    slider->SetValue(static_cast<float>(_from));
  }
}

void ItemManager::UnlockItem() {
  if (!itemToUnlock()) return;
  SetUp();
  engine::Ref<ItemManager> self(this);
  engine::Tweens::DelayedCall(
      kShowDelay,
      [self] {
        if (self) self->UnlockItemWithProgress();
      },
      false)
      .SetId(*this);
}

void ItemManager::SetUp() {
  const Item* item = itemToUnlock();
  engine::Slider* slider = _itemSlider.get();
  if (!item || !slider) return;
  // The slider's first child has to be the background: it gets the picture in black and the fill
  // gets it in white, so the true colours appear over a dark shape as the value rises.
  const std::vector<engine::Node*>& children = slider->node().children();
  if (!children.empty())
    if (auto* background = children.front()->sceneObject().GetComponent<engine::UiImage>())
      ShowPicture(*background, item->itemImage, engine::Color::Black());
  slider->SetRange(static_cast<float>(item->Min()), static_cast<float>(item->Max()));
  slider->SetValue(static_cast<float>(_from));
  if (engine::RectTransform* fill = slider->fillRect())
    if (auto* image = fill->sceneObject().GetComponent<engine::UiImage>())
      ShowPicture(*image, item->itemImage, engine::Color::White());
}

void ItemManager::UnlockItemWithProgress() {
  const Item* item = itemToUnlock();
  engine::Slider* slider = _itemSlider.get();
  if (!item || !slider) return;
  Extentions::Show(slider->sceneObject());
  if (engine::Text* label = _progressText.get()) Extentions::Show(label->sceneObject());
  if (engine::Text* title = _titleText.get())
    title->SetText(_useItemNameAsTitle ? Upper(item->name) + kUnlockedSuffix : kNewItemTitle);
  engine::Ref<engine::Slider> filling(slider);
  engine::Ref<ItemManager> self(this);
  // The start is read from the slider, which SetUp left at _from. Both lambdas hold a reference,
  // as the slider may be destroyed during the fill.
  engine::Tweens::To([filling] { return filling ? filling->value() : 0.0f; },
                     [filling](float value) {
                       if (filling) filling->SetValue(value);
                     },
                     static_cast<float>(_to), kFillTime, slider)
      .OnUpdate([self] {
        if (self) self->UpdateProgressText();
      })
      .OnComplete([self] {
        if (self) self->CheckMaxProgress();
      });
}

void ItemManager::UpdateProgressText() {
  engine::Text* label = _progressText.get();
  const engine::Slider* slider = _itemSlider.get();
  if (!label || !slider) return;
  // In percent of the item's maximum, whatever that is.
  const float max = slider->maxValue();
  // Truncated, not rounded: 2 of 3 shows 66. A maximum of 0 shows 100 instead of dividing by zero.
  const int percent = max > 0.0f ? static_cast<int>(slider->value() * 100.0f / max) : 100;
  std::string text(PROGRESS);
  // PROGRESS must contain {0}; otherwise find returns npos and replace throws.
  text.replace(text.find("{0}"), 3, std::to_string(percent));
  label->SetText(std::move(text));
}

void ItemManager::CheckMaxProgress() {
  engine::Slider* slider = _itemSlider.get();
  // A fill that stops short, say at 70 of 100, ends here, and the title stays invisible as OnAwake
  // left it.
  if (!slider || slider->value() < slider->maxValue()) return;
  if (engine::Text* title = _titleText.get()) SetAlpha(*title, 1.0f);
  if (engine::SceneObject* stars = _starExplosion.get()) Extentions::Show(*stars);
  engine::Ref<ItemManager> self(this);
  engine::Tweens::DelayedCall(
      kParticlesDelay,
      [self] {
        if (self) self->ShowBackgroundParticles();
      },
      false)
      .SetId(*this);
  engine::Tweens::PunchScale(slider->node(), engine::Vec3(1.2f), kPunchTime);
}

void ItemManager::ShowBackgroundParticles() {
  if (engine::SceneObject* particles = _backgroundParticles.get()) Extentions::Show(*particles);
}
