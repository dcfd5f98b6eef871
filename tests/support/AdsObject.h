#pragma once
#include "platform/app/World.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/AdNetwork.h"
#include "services/AdManager.h"
#include "services/BannerAds.h"
#include "services/InterstitialAds.h"
#include "services/RewardedAds.h"

namespace test_support {

// The game's ads object (the three workers and the manager) in `scene`, with the network
// answering as `mode`.
inline AdManager& AddAds(engine::Scene& scene, engine::AdNetworkMode mode) {
  engine::AdNetwork::SetMode(mode);
  engine::SceneObject& ads = scene.CreateObject("Ads");
  ads.AddComponent<InterstitialAds>();
  ads.AddComponent<RewardedAds>();
  ads.AddComponent<BannerAds>();
  return ads.AddComponent<AdManager>();
}

// Frames of `frame` seconds, each followed by the notices the ad network's thread made due.
inline void PlayWithAds(engine::World& world, float seconds, float frame) {
  for (float t = 0.0f; t < seconds - 1e-5f; t += frame) {
    world.Step(frame);
    engine::AdNetwork::WaitForDeliveries();
  }
}

}  // namespace test_support
