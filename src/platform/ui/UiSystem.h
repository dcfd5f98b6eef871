#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/input/InputInterceptor.h"
#include "platform/render/ScreenDrawList.h"
#include "platform/ui/CanvasDrawer.h"

namespace engine {

class Canvas;
class Component;
class Graphic;
class InputField;

// The user interface of the running world: it keeps the enabled canvases, fills the frame's draw
// list in the draw phase (the canvases, then the joystick; the GUI pass adds its labels after,
// and the render system draws and clears the list after the frame), and takes the pointer and
// the keyboard before the game does. A press goes to the topmost element under it; the element
// keeps that pointer until it is released, and a release over the same element clicks it. A
// press that hits nothing on the interface, or hits it elsewhere than the focused field, ends
// that field's edit.
class UiSystem final : public InputInterceptor {
 public:
  UiSystem() = default;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // The draw phase: adds the canvases and the joystick to the frame's list (ScreenDrawList::Main).
  // With nobody watching it only empties the list.
  void Draw();
  // A headless run that takes no picture has nobody watching the screen, and filling the list
  // would be work for nothing. Rectangles still line up on every query, so clicks and layout
  // work as before.
  void SetScreenWatched(bool watched) { screenWatched_ = watched; }
  bool screenWatched() const { return screenWatched_; }

  // The topmost raycast-target graphic under the pixel, or nullptr.
  Graphic* Raycast(const Vec2& pixel);
  // Root canvases that are enabled on active objects, in drawing order.
  const std::vector<Canvas*>& OrderedCanvases();

  InputField* focusedField() const;
  // Moves the focus; the field that loses it ends its edit (its onEndEdit runs).
  void SetFocus(InputField* field);

  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);

  bool PointerDown(int pointerId, const Vec2& pixel) override;
  void PointerMove(int pointerId, const Vec2& pixel) override;
  void PointerUp(int pointerId, const Vec2& pixel) override;
  bool WantsKeyboard() const override;
  void KeyDown(KeyCode key) override;
  void TextInput(std::string_view utf8) override;

 private:
  struct Press {
    int pointerId;
    Ref<Component> handler;  // may be empty: the press hit an element that only blocks
    Vec2 pressPosition;
  };

  void DrawJoystick(ScreenDrawList& list);
  Press* FindPress(int pointerId);

  std::vector<Ref<Canvas>> canvases_;  // in the order they were enabled
  std::vector<Canvas*> ordered_;
  std::vector<Press> presses_;
  Ref<InputField> focused_;
  CanvasDrawer drawer_;
  bool screenWatched_ = true;
};

}  // namespace engine
