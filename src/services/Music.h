#pragma once
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Subscription.h"
#include "platform/scene/Component.h"

namespace engine {
class AudioSource;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

// The background music: when the game starts, one track of `_bgMusic` chosen at random loops
// on a source of its own until the scene ends. No tracks, no music.
class Music : public engine::Component {
 public:
  static void Describe(engine::reflect::TypeBuilder<Music>& type);

  // Handles the game controller's OnGameStart once.
  void AddMusicOnGameStart();
  void Stop();

  void OnEnable() override;

 private:
  float _volume = 1.0f;
  std::vector<std::string> _bgMusic;  // clip names ("Music.1")
  engine::Ref<engine::AudioSource> _source;
  engine::Subscription onGameStart_;
};
