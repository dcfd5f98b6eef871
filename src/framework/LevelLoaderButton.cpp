/*
 * Turns a click on a level button into a level load: the zero-based Index goes to LevelController,
 * which stores it and asks for a restart.
 */
#include "framework/LevelLoaderButton.h"

#include "framework/LevelController.h"
#include "platform/reflect/Type.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

void LevelLoaderButton::Describe(engine::reflect::TypeBuilder<LevelLoaderButton>& type) {
  type.Field("Index", &LevelLoaderButton::Index).Operation("OnClick", &LevelLoaderButton::OnClick);
}

// Without a label the text is dropped.
void LevelLoaderButton::SetText(const std::string& text) {
  if (auto* label = sceneObject().GetComponentInChildren<engine::Text>(true)) label->SetText(text);
}

void LevelLoaderButton::OnClick() {
  if (auto* controller = LevelController::Instance()) controller->LoadLevel(Index);
}
