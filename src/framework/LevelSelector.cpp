/*
 * Fills the level list with one button per level, copied from a template and placed under the
 * given parent.
 */
#include "framework/LevelSelector.h"

#include <string>

#include "framework/LevelController.h"
#include "framework/LevelLoaderButton.h"
#include "platform/reflect/Instantiate.h"
#include "platform/reflect/Type.h"
#include "platform/scene/SceneObject.h"

void LevelSelector::Describe(engine::reflect::TypeBuilder<LevelSelector>& type) {
  type.Field("_levelLoaderBtnTemplate", &LevelSelector::_levelLoaderBtnTemplate).Field("_parent", &LevelSelector::_parent);
}

namespace {
// At least two digits: 1 gives "01", 12 gives "12".
std::string TwoDigits(int value) {
  std::string digits = std::to_string(value);
  if (value >= 0 && value < 10) digits.insert(digits.begin(), '0');
  return digits;
}
}  // namespace

void LevelSelector::OnStart() {
  LevelLoaderButton* buttonTemplate = _levelLoaderBtnTemplate.get();
  if (!buttonTemplate) return;
  // TotalLevels is set by LevelController's OnAwake, which must have run by now; while it is 0 no
  // button is made.
  for (int i = 0; i < LevelController::TotalLevels; ++i) {
    engine::SceneObject& copy = engine::Instantiate(buttonTemplate->sceneObject(), _parent.get());
    auto* button = copy.GetComponent<LevelLoaderButton>();
    button->Index = i;
    // Indices count from 0 and labels from 1: index 0 reads "01", index 9 reads "10".
    button->SetText(TwoDigits(i + 1));
  }
}
