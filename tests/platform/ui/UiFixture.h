#pragma once
#include <gtest/gtest.h>

#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/ScreenDrawList.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "support/WorldFixture.h"

namespace ui_test {

struct RectSpec {
  engine::Vec2 anchorMin{0.5f};
  engine::Vec2 anchorMax{0.5f};
  engine::Vec2 pivot{0.5f};
  engine::Vec2 position{0.0f};
  engine::Vec2 size{100.0f};
};

// A world on a portrait screen of 1080 x 2400 pixels, with helpers that build canvases and
// elements and that press the pointer through the window's input sink.
class UiFixture : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    engine::Screen::SetSize(1080, 2400);
    // Stands in for the render system, which draws the list after each frame and clears it.
    engine::ScreenDrawList::Main().Clear();
    world().AddPhaseHandler(engine::FramePhase::Input, [] { engine::ScreenDrawList::Main().Clear(); });
  }
  void TearDown() override {
    WorldFixture::TearDown();
    engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
  }

  // A screen-space canvas laid out for 1080 x 2400.
  engine::Canvas& MakeCanvas(const char* name = "Canvas", float match = 0.0f) {
    engine::SceneObject& object = scene().CreateObject(name);
    engine::CanvasScaler& scaler = object.AddComponent<engine::CanvasScaler>();
    scaler.SetMatchWidthOrHeight(match);
    return object.AddComponent<engine::Canvas>();
  }

  engine::RectTransform& MakeRect(engine::Component& parent, const char* name, const RectSpec& spec = {}) {
    engine::SceneObject& object = scene().CreateObject(name, &parent.node());
    engine::RectTransform& rect = object.AddComponent<engine::RectTransform>();
    rect.SetAnchors(spec.anchorMin, spec.anchorMax);
    rect.SetPivot(spec.pivot);
    rect.SetSizeDelta(spec.size);
    rect.SetAnchoredPosition(spec.position);
    return rect;
  }

  // An image with a button, centred at `centre` (canvas units from the canvas's centre).
  engine::Button& MakeButton(engine::Component& parent, const char* name, engine::Vec2 centre,
                             engine::Vec2 size = engine::Vec2(200.0f)) {
    engine::RectTransform& rect = MakeRect(parent, name, {.position = centre, .size = size});
    rect.sceneObject().AddComponent<engine::UiImage>();
    return rect.sceneObject().AddComponent<engine::Button>();
  }

  engine::Input& input() { return world().input(); }
  // One frame after the event, so the input phase has routed it.
  void Press(engine::Vec2 pixel, int pointer = 0) {
    input().PointerDown(pointer, pixel);
    Frames(1);
  }
  void Drag(engine::Vec2 pixel, int pointer = 0) {
    input().PointerMove(pointer, pixel);
    Frames(1);
  }
  void Release(engine::Vec2 pixel, int pointer = 0) {
    input().PointerUp(pointer, pixel);
    Frames(1);
  }

  static const engine::ScreenDrawList& Drawn() { return engine::ScreenDrawList::Main(); }
};

inline void ExpectRect(const engine::PixelRect& actual, const engine::PixelRect& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.width, expected.width, 1e-3f);
  EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

}  // namespace ui_test
