#pragma once
#include <string>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace engine {

class SceneObject;
class Text;
namespace reflect {
template <class T>
class TypeBuilder;
}

// Draws what the ad network puts on screen: the full-screen ad with its countdown and its close
// (or skip) button, and the banner strip. It only shows and hides its canvas's parts; the
// network decides what is on screen. Its object sits on a canvas kept across scene loads, so an
// ad that outlives a level change stays drawn.
class AdScreen : public Component {
 public:
  static void Describe(reflect::TypeBuilder<AdScreen>& type);

  Ref<SceneObject> panel;
  Ref<Text> title;
  Ref<Text> countdown;
  Ref<SceneObject> closeButton;
  Ref<Text> closeLabel;
  Ref<SceneObject> banner;

  // The close button's binding.
  void Close();

  void OnUpdate() override;

 private:
  void ShowAd();
  // Only when the shown second changes, so a showing ad makes no string a frame.
  void SetCountdown(int seconds, bool complete, bool rewarded);

  int shownSeconds_ = -1;
  int shownState_ = -1;
};

}  // namespace engine
