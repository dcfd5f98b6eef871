/*
 * Measures frame time and level time and draws both as text. OnUpdate feeds the two static
 * counters, game events start and stop the timer or toggle the component, and OnGui formats the
 * counters through LabelWriter without touching the heap for the text.
 */
#include "services/GraphManager.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "framework/GameController.h"
#include "platform/core/Color.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/reflect/Type.h"

namespace {

// Each frame moves the average a tenth of the way to the new value: from 0, steady 16 ms frames
// give 1.6, then 3.04.
constexpr float kSmoothing = 0.1f;

// Writes a label into a fixed buffer, dropping what does not fit: the overlay draws every frame
// and must not allocate.
class LabelWriter {
 public:
  LabelWriter& Text(std::string_view text) {
    out_ += text.copy(out_, static_cast<std::size_t>(end() - out_));
    return *this;
  }
  LabelWriter& Fixed(float value, int decimals) {
    // Before the first update the smoothed time is 0, so the rate 1 / 0 lands here.
    if (!std::isfinite(value)) return Text("Infinity");
    const std::to_chars_result written = std::to_chars(out_, end(), value, std::chars_format::fixed, decimals);
    // On failure the write position stays put, so a number that does not fit is left out whole,
    // whereas Text cuts its input short.
    if (written.ec == std::errc{}) out_ = written.ptr;
    return *this;
  }
  LabelWriter& TwoDigits(int value) {
    // Valid for 0 to 99 only; WholeWithin60 supplies 0 to 59.
    const std::array<char, 2> digits{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
    return Text({digits.data(), digits.size()});
  }
  std::string_view View() const { return {buffer_.data(), static_cast<std::size_t>(out_ - buffer_.data())}; }

 private:
  char* end() { return buffer_.data() + buffer_.size(); }

  std::array<char, 128> buffer_{};
  char* out_ = buffer_.data();
};

// Whole units of `seconds` (of `unit` seconds each) within the next larger unit of 60.
int WholeWithin60(float seconds, double unit) {
  // For 3725 s, a unit of 60 gives 62, then 2, and a unit of 1 gives 3725, then 5: the label reads
  // 02 : 05.
  return static_cast<int>(std::fmod(std::floor(static_cast<double>(seconds) / unit), 60.0));
}

// Integer division, as the layout was tuned on the 1080 x 2400 reference screen.
engine::GuiRect LabelRect(int width, int height) {
  // Multiplying comes first, because width / 1080 would truncate to 0 on narrower screens. At 1080
  // x 2400, a is 900 and b is 184, so the label starts at (450, 92) and measures 180 x 2216.
  const int a = width * 900 / 1080;
  const int b = height * 265 / 3440;
  return {static_cast<float>(a) * 0.5f, static_cast<float>(b) * 0.5f, static_cast<float>(width - a),
          static_cast<float>(height - b)};
}

}  // namespace

void GraphManager::Describe(engine::reflect::TypeBuilder<GraphManager>&) {}

void GraphManager::OnCreate() {
  // These are static and would otherwise carry the previous scene's values over.
  deltaTime = 0.0f;
  gameTimer = 0.0f;
  IsTimerOn = false;
  style = engine::GuiStyle{};
  style.bold = true;
  style.alignment = engine::TextAlign::UpperLeft;
  style.color = engine::Color::Black();
  gameEvents_.Clear();
  gameEvents_.Add(GameController::OnGameStart.Subscribe(this, &GraphManager::StartTimer))
      .Add(GameController::OnGameFinish.Subscribe(this, &GraphManager::StopTimer))
      .Add(GameController::OnDeveloperPanelToggled.Subscribe(this, &GraphManager::ShowWithPanel));
}

void GraphManager::OnUpdate() {
  // Real time keeps the frame rate honest under a changed time scale, while the level timer below
  // follows the scaled clock.
  deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * kSmoothing;
  if (IsTimerOn) gameTimer += engine::Time::deltaTime();
}

void GraphManager::OnGui() {
  const int width = engine::Screen::width();
  const int height = engine::Screen::height();
  style.fontSize = static_cast<float>(2 * height / 100);
  const engine::GuiRect rect = LabelRect(width, height);
  LabelWriter frame;
  frame.Fixed(deltaTime * 1000.0f, 1).Text(" ms\n(").Fixed(1.0f / deltaTime, 0).Text(" fps)");
  engine::Gui::Label(rect, frame.View(), style);
  // Minutes and seconds within the hour: hours are not shown.
  LabelWriter timer;
  // Both labels share one rectangle; the two newlines push the timer under the two lines of frame
  // figures.
  timer.Text("\n\n").TwoDigits(WholeWithin60(gameTimer, 60.0)).Text(" : ").TwoDigits(WholeWithin60(gameTimer, 1.0));
  engine::Gui::Label(rect, timer.View(), style);
}
