/*
 * Starts one random looping track on the first game start after being enabled. OnEnable
 * subscribes, and the handler unsubscribes itself before building the source, so a later start
 * event adds no second track.
 */
#include "services/Music.h"

#include "framework/GameController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/reflect/Type.h"
#include "platform/scene/SceneObject.h"

void Music::Describe(engine::reflect::TypeBuilder<Music>& type) {
  type.Field("_volume", &Music::_volume).Field("_bgMusic", &Music::_bgMusic);
  type.Operation("Stop", &Music::Stop);
}

// Enabled again before the game started: the new subscription replaces the old one.
void Music::OnEnable() { onGameStart_ = GameController::OnGameStart.Subscribe(this, &Music::AddMusicOnGameStart); }

void Music::AddMusicOnGameStart() {
  onGameStart_.Reset();
  // Returning here creates no source, and the subscription is already gone.
  if (_bgMusic.empty()) return;
  const int pick = engine::Random::Range(0, static_cast<int>(_bgMusic.size()));
  auto& source = sceneObject().AddComponent<engine::AudioSource>();
  source.SetClip(_bgMusic[static_cast<std::size_t>(pick)]);
  source.SetLoop(true);
  source.SetPriority(engine::AudioSource::kLowestPriority);
  source.SetVolume(_volume);
  source.Play();
  _source = source;
}

void Music::Stop() {
  // The handle is empty until a track has started, so an early Stop does nothing.
  if (engine::AudioSource* source = _source.get()) source->Stop();
}
