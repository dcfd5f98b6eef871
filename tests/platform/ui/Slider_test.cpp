/*
 * Drives one slider by its setters and by pointer events, and checks its value and its change
 * notices. SetUp builds the slider on an image and subscribes a listener that appends the new
 * value to a list, so the list shows both the order and the number of notices.
 */
#include "platform/ui/Slider.h"

#include <gtest/gtest.h>

#include "UiFixture.h"

using namespace engine;

namespace {

class SliderTest : public ui_test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    Canvas& canvas = MakeCanvas();
    // 400 pixels wide, from x 340 to 740, at the screen's middle height.
    RectTransform& area = MakeRect(canvas, "slider", {.size = {400, 40}});
    area.sceneObject().AddComponent<UiImage>();
    slider_ = &area.sceneObject().AddComponent<Slider>();
    slider_->onValueChanged.Add(*slider_, "Note", [this] { changes_.push_back(slider_->value()); });
  }

  Slider* slider_ = nullptr;
  std::vector<float> changes_;
};

TEST_F(SliderTest, TheValueStaysInItsRange) {
  struct Case {
    float min, max;
    bool whole;
    float set, value;
  };
  // The slider is shared by the rows, so each row sets range, rounding and value anew. In the last
  // row 50 survives, which shows that reversed bounds still span 0 to 100.
  const Case cases[] = {
      {0, 100, false, 42.5f, 42.5f}, {0, 100, false, 120, 100}, {0, 100, false, -3, 0},
      {10, 20, false, 0, 10},        {0, 10, true, 3.6f, 4},    {100, 0, false, 50, 50},  // bounds given reversed
  };
  for (const Case& c : cases) {
    slider_->SetRange(c.min, c.max);
    slider_->SetWholeNumbers(c.whole);
    slider_->SetValue(c.set);
    EXPECT_FLOAT_EQ(slider_->value(), c.value) << c.min << ".." << c.max << " set " << c.set;
  }
}

TEST_F(SliderTest, ChangesAreAnnouncedOnceAndOnlyWhenTheValueMoves) {
  slider_->SetRange(0, 100);
  slider_->SetValue(30);
  slider_->SetValue(30);
  slider_->SetValue(300);
  slider_->SetValueWithoutNotify(10);
  // The repeated 30 adds nothing, 300 is clamped to 100 before it is announced, and the silent 10
  // leaves no entry.
  EXPECT_EQ(changes_, (std::vector<float>{30, 100}));
  slider_->SetRange(0, 5);  // clamping into a new range is a change too
  EXPECT_EQ(changes_, (std::vector<float>{30, 100, 5}));
  EXPECT_FLOAT_EQ(slider_->normalizedValue(), 1.0f);
}

TEST_F(SliderTest, DraggingAcrossTheSliderSetsTheValue) {
  slider_->SetRange(0, 100);
  Press(Vec2(440, 1200));
  // x 440 is 100 of the 400 pixels in from the left edge, so the value is 25. The later drags
  // leave the slider's area, upwards and then to the right, and it must keep following the held
  // pointer.
  EXPECT_FLOAT_EQ(slider_->value(), 25);
  Drag(Vec2(640, 1300));
  EXPECT_FLOAT_EQ(slider_->value(), 75);
  Drag(Vec2(2000, 1200));
  EXPECT_FLOAT_EQ(slider_->value(), 100);
  Release(Vec2(2000, 1200));
  slider_->SetInteractable(false);
  Press(Vec2(440, 1200));
  EXPECT_FLOAT_EQ(slider_->value(), 100);
}

}  // namespace
