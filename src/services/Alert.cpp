/*
 * Plays one alert as a single tween sequence: wait, then rise and fade together, then return to
 * the manager's pool. DoAnimation stores the timings and resets the look before StartAnimation
 * builds the sequence, which is tagged with the alert so that a restart can find and kill the old
 * one.
 */
#include "services/Alert.h"

#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/AlertManager.h"

void Alert::Describe(engine::reflect::TypeBuilder<Alert>& /*type*/) {}

void Alert::OnCreate() {
  CachedBehaviour::OnCreate();
  // The rectangle may not have taken its place under the canvas yet.
  if (auto* rect = sceneObject().GetComponent<engine::RectTransform>()) rect->Sync();
  // Taken once at creation, because a finished showing leaves the node higher up and a reused
  // alert must not start from there.
  _startPos = node().localPosition();
  _cg = sceneObject().GetComponent<engine::CanvasGroup>();
  _alertText = sceneObject().GetComponentInChildren<engine::Text>(true);
}

void Alert::DoAnimation(const std::string& message, float lifeTime, float delay) {
  _lifeTime = lifeTime;
  _delay = delay;
  if (engine::Text* label = _alertText.get()) label->SetText(message);
  CachedNode->SetLocalPosition(_startPos);
  if (engine::CanvasGroup* group = _cg.get()) group->SetAlpha(1.0f);
  StartAnimation();
}

void Alert::StartAnimation() {
  CachedSceneObject->SetActive(true);
  // A restart replaces the showing under way, which must not release the alert later.
  engine::Tweens::Kill(*this);
  engine::Sequence sequence = engine::Tweens::NewSequence();
  sequence.SetId(*this);
  sequence.AppendInterval(_delay);
  // The target is fixed here from the current height, so the position must be reset beforehand:
  // from y 200 the alert rises to 300.
  sequence.Append(engine::Tweens::MoveY(*CachedNode, CachedNode->position().y + kRise, _lifeTime));
  if (engine::CanvasGroup* group = _cg.get()) {
    // The fade runs beside the rise; with a delay of 0.5 and a life of 1 second both end at 1.5
    // seconds.
    const engine::Ref<engine::CanvasGroup> fading = group;
    sequence.Join(engine::Tweens::To([fading] { return fading->alpha(); },
                                     [fading](float alpha) { fading->SetAlpha(alpha); }, 0.0f, _lifeTime, group));
  }
  sequence.AppendCallback([self = engine::Ref<Alert>(this)] {
    if (Alert* alert = self.get()) AlertManager::ReleaseAlert(*alert);
  });
}
