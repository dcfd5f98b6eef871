#pragma once
#include "framework/Singleton.h"
#include "platform/core/Subscription.h"
#include "platform/ui/Gui.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

// The performance overlay: the smoothed frame time and frame rate, and under them the play time
// of the current level, drawn in the GUI pass while the component is enabled. The play timer
// runs from the game controller's start of the level to its result, and the overlay shows while
// the developer panel does.
class GraphManager : public KORVEL::Singleton<GraphManager> {
 public:
  static inline bool IsTimerOn = false;
  static inline float deltaTime = 0.0f;  // smoothed real frame time, seconds
  static inline float gameTimer = 0.0f;  // scaled play time of the level, seconds
  static inline engine::GuiStyle style;

  static void Describe(engine::reflect::TypeBuilder<GraphManager>& type);

  // Replaces the scene service's creation hook: the overlay is neither cached nor kept across
  // scene loads, and every load restarts the play timer at 0.
  void OnCreate() override;

 protected:
  void OnUpdate() override;
  void OnGui() override;

 private:
  void StartTimer() { IsTimerOn = true; }
  void StopTimer(bool /*isWin*/) { IsTimerOn = false; }
  void ShowWithPanel(bool shown) { SetEnabled(shown); }

  engine::Subscriptions gameEvents_;
};
