/*
 * Keeps one sorted view of the registered canvases, which drawing and hit testing share, and
 * routes input through two pieces of state: the open presses, keyed by pointer id, and the focused
 * field. A pointer down raycasts and records the handler it found; moves and the release look that
 * record up, and the release raycasts again only to decide on a click. Canvases, handlers and the
 * focus are held as Refs and tested before use, since any of them can be destroyed between two
 * events.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/render/TextureLibrary.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiRaycaster.h"

namespace engine {

namespace {
constexpr Color kJoystickBase{1.0f, 1.0f, 1.0f, 0.35f};
constexpr Color kJoystickKnob{1.0f, 1.0f, 1.0f, 0.8f};
constexpr float kKnobShareOfRadius = 0.45f;
constexpr std::string_view kDiscTexture = "Circle";

PointerHandler* AsHandler(Component* component) { return dynamic_cast<PointerHandler*>(component); }

// The rectangle starts at its lower-left corner, so a centre of (100, 100) and a radius of 40 give
// {60, 60, 80, 80}.
ScreenQuad Disc(const Vec2& centre, float radius, const Color& color) {
  ScreenQuad quad;
  quad.rect = {centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius};
  quad.color = color;
  quad.texture = TextureLibrary::Find(kDiscTexture);
  return quad;
}
}  // namespace

void UiSystem::Register(Canvas& canvas) {
  // A canvas registered twice keeps its one entry and its place, and that place breaks ties in the
  // sorting order.
  if (std::find(canvases_.begin(), canvases_.end(), Ref<Canvas>(canvas)) == canvases_.end())
    canvases_.emplace_back(canvas);
}

void UiSystem::Unregister(Canvas& canvas) { std::erase(canvases_, Ref<Canvas>(canvas)); }

// Refills the shared ordered_ buffer on every call, raycasts included, so the returned reference
// shows new contents after the next one. Dead Refs are erased first, which is why the loop uses
// ref.get() without a null test. Canvases A, B, C with sorting orders 1, 0, 1 come out as B, A, C.
const std::vector<Canvas*>& UiSystem::OrderedCanvases() {
  std::erase_if(canvases_, [](const Ref<Canvas>& canvas) { return !canvas; });
  ordered_.clear();
  for (const Ref<Canvas>& ref : canvases_) {
    Canvas* canvas = ref.get();
    if (canvas->isActiveAndEnabled() && canvas->isRootCanvas()) ordered_.push_back(canvas);
  }
  // Insertion sort: stable, and it allocates nothing (there are few canvases).
  for (std::size_t i = 1; i < ordered_.size(); ++i)
    for (std::size_t j = i; j > 0 && ordered_[j - 1]->sortingOrder() > ordered_[j]->sortingOrder(); --j)
      std::swap(ordered_[j - 1], ordered_[j]);
  return ordered_;
}

void UiSystem::Draw() {
  ScreenDrawList& list = ScreenDrawList::Main();
  // Each frame's list starts empty, also in runs that never draw it (headless without a
  // renderer): otherwise it would keep every frame's items.
  list.Clear();
  if (!screenWatched_) return;
  drawer_.Draw(OrderedCanvases(), list);
  DrawJoystick(list);
}

void UiSystem::DrawJoystick(ScreenDrawList& list) {
  const Input* input = TryCurrent<Input>();
  if (!input || !input->joystick().held()) return;
  const Joystick& stick = input->joystick();
  list.AddQuad(Disc(stick.basePosition(), stick.radius(), kJoystickBase));
  list.AddQuad(Disc(stick.knobPosition(), stick.radius() * kKnobShareOfRadius, kJoystickKnob));
}

Graphic* UiSystem::Raycast(const Vec2& pixel) { return UiRaycaster::Raycast(OrderedCanvases(), pixel); }

InputField* UiSystem::focusedField() const { return focused_.get(); }

void UiSystem::SetFocus(InputField* field) {
  InputField* losing = focused_.get();
  if (losing == field) return;
  // Stored before the callback runs, so onEndEdit already sees the new focus.
  focused_ = field;
  if (losing) losing->onEndEdit.Invoke();
}

// The result points into presses_, so it must not be used after a push or an erase there.
UiSystem::Press* UiSystem::FindPress(int pointerId) {
  const auto found =
      std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.pointerId == pointerId; });
  return found == presses_.end() ? nullptr : &*found;
}

bool UiSystem::PointerDown(int pointerId, const Vec2& pixel) {
  Graphic* hit = Raycast(pixel);
  Component* handler = hit ? UiRaycaster::HandlerFor(*hit) : nullptr;
  // Comes before the test for a miss, so a press on empty space ends the edit too.
  if (focused_ && handler != focused_.get()) SetFocus(nullptr);
  if (!hit) return false;
  // Keeps at most one press per pointer id, even when a down arrives without the earlier up.
  std::erase_if(presses_, [&](const Press& p) { return p.pointerId == pointerId; });
  presses_.push_back({pointerId, handler, pixel});
  if (PointerHandler* target = AsHandler(handler); target && target->AcceptsPointer())
    target->OnPointerDown({pointerId, pixel, pixel});
  // True also when the handler is missing or declines: the graphic still takes the press.
  return true;
}

void UiSystem::PointerMove(int pointerId, const Vec2& pixel) {
  const Press* press = FindPress(pointerId);
  if (!press) return;
  if (PointerHandler* target = AsHandler(press->handler.get()); target && target->AcceptsPointer())
    target->OnPointerDrag({pointerId, pixel, press->pressPosition});
}

void UiSystem::PointerUp(int pointerId, const Vec2& pixel) {
  const Press* found = FindPress(pointerId);
  if (!found) return;
  // Copied because the erase below invalidates the found pointer.
  const Press press = *found;
  std::erase_if(presses_, [&](const Press& p) { return p.pointerId == pointerId; });
  PointerHandler* target = AsHandler(press.handler.get());
  if (!target) return;
  const PointerEvent event{pointerId, pixel, press.pressPosition};
  // The release always reaches the pressed element, so it never stays pressed.
  target->OnPointerUp(event);
  // OnPointerUp may have destroyed its own component; the Ref is tested first so that target is
  // not touched in that case.
  if (!press.handler || !target->AcceptsPointer()) return;
  Graphic* under = Raycast(pixel);
  if (under && UiRaycaster::HandlerFor(*under) == press.handler.get()) target->OnPointerClick(event);
}

bool UiSystem::WantsKeyboard() const {
  const InputField* field = focused_.get();
  return field && field->isActiveAndEnabled();
}

void UiSystem::KeyDown(KeyCode key) {
  InputField* field = focused_.get();
  if (!field) return;
  if (key == KeyCode::Backspace) field->DeleteBackward();
  if (key == KeyCode::Return || key == KeyCode::Escape) field->EndEdit();
}

void UiSystem::TextInput(std::string_view utf8) {
  if (InputField* field = focused_.get(); field && field->isActiveAndEnabled()) field->Type(utf8);
}

}  // namespace engine
