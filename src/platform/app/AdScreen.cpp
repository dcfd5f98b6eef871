/*
 * Copies the ad network's state onto a canvas at each update. OnUpdate asks which ad is showing
 * and whether the banner is, switches the matching objects on or off, and hands the seconds left
 * to SetCountdown, which rewrites the texts on a change. Close goes the other way: it asks the
 * network to end the ad, and the panel is hidden once the network reports none.
 */
#include "platform/app/AdScreen.h"

#include <cmath>

#include "platform/reflect/Type.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/ui/Text.h"

namespace engine {

namespace {
void SetShown(const Ref<SceneObject>& object, bool shown) {
  if (SceneObject* target = object.get(); target && target->activeSelf() != shown) target->SetActive(shown);
}
}  // namespace

void AdScreen::Describe(reflect::TypeBuilder<AdScreen>& type) {
  type.Field("panel", &AdScreen::panel)
      .Field("title", &AdScreen::title)
      .Field("countdown", &AdScreen::countdown)
      .Field("closeButton", &AdScreen::closeButton)
      .Field("closeLabel", &AdScreen::closeLabel)
      .Field("banner", &AdScreen::banner);
  type.Operation("Close", &AdScreen::Close);
}

void AdScreen::Close() { AdNetwork::CloseShowing(); }

void AdScreen::OnUpdate() {
  ShowAd();
  SetShown(banner, AdNetwork::BannerShown());
}

void AdScreen::ShowAd() {
  const std::optional<AdShowing> showing = AdNetwork::Showing();
  SetShown(panel, showing.has_value());
  if (!showing) {
    // No real state is -1, so the next ad writes its texts even if it starts at the same second.
    shownSeconds_ = shownState_ = -1;
    return;
  }
  const bool rewarded = showing->format == AdFormat::Rewarded;
  SetShown(closeButton, showing->closable);
  // Rounded up, so 0.2 s left still reads 1.
  const int seconds = static_cast<int>(std::ceil(showing->duration - showing->elapsed));
  SetCountdown(seconds, showing->complete, rewarded);
}

void AdScreen::SetCountdown(int seconds, bool complete, bool rewarded) {
  // From 0 to 3, one value per set of texts: a completed rewarded ad is 2 + 1 = 3.
  const int state = (complete ? 2 : 0) + (rewarded ? 1 : 0);
  if (seconds == shownSeconds_ && state == shownState_) return;
  shownSeconds_ = seconds;
  shownState_ = state;
  if (Text* heading = title.get()) heading->SetText(rewarded ? "REWARDED VIDEO" : "ADVERTISEMENT");
  if (Text* label = closeLabel.get()) label->SetText(rewarded && !complete ? "SKIP" : "CLOSE");
  Text* label = countdown.get();
  if (!label) return;
  if (complete) {
    label->SetText(rewarded ? "REWARD EARNED" : "");
  } else {
    label->SetText((rewarded ? "REWARD IN " : "") + std::to_string(seconds));
  }
}

}  // namespace engine
