/*
 * Steps the interface through the entries of kSizes and remembers the choice. OnStart finds the
 * index size_ from the stored name, Cycle moves it on and stores the new name, and both end in
 * Apply, which sets the scale and the label.
 */
#include "framework/UiSizeSwitch.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/reflect/Type.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Text.h"

namespace KORVEL {

void UiSizeSwitch::Describe(engine::reflect::TypeBuilder<UiSizeSwitch>& type) {
  type.Field("label", &UiSizeSwitch::label);
  type.Operation("Cycle", &UiSizeSwitch::Cycle);
}

void UiSizeSwitch::OnStart() {
  // Stands when nothing is stored or no name matches; the stored text is left as it is until the
  // next Cycle.
  size_ = kNormal;
  if (engine::Prefs::HasKey(kKey)) {
    const std::string stored = engine::Prefs::GetString(kKey);
    bool known = false;
    for (std::size_t i = 0; i < kSizes.size(); ++i)
      if (kSizes[i].name == stored) size_ = i, known = true;
    if (!known)
      engine::Log::Warning("The stored interface size \"" + stored +
                           "\" is none the game knows; the normal size is used.");
  }
  Apply();
}

void UiSizeSwitch::Cycle() {
  // Wraps after the last entry: from Large, (2 + 1) % 3 gives 0, Small.
  size_ = (size_ + 1) % kSizes.size();
  engine::Prefs::SetString(kKey, kSizes[size_].name);
  engine::Prefs::Save();
  Apply();
}

void UiSizeSwitch::Apply() {
  engine::Screen::SetUiScale(kSizes[size_].scale);
  if (engine::Text* text = label.get()) text->SetText(std::string(kSizes[size_].text));
}

}  // namespace KORVEL
