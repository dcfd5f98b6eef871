#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "framework/Singleton.h"
#include "services/Sound.h"

namespace engine {
class AudioSource;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

// Plays the game's sound effects by name (the names are KORVEL::SoundConstants). Each entry of the
// table has a source of its own, so a sound never overlaps itself: playing it again restarts it.
// The second entry carries the pay pads' rising pitch; "Crack" plays a random clip of `cracks`.
class AudioManager : public KORVEL::Singleton<AudioManager> {
 public:
  static constexpr std::size_t kRampEntry = 1;
  static constexpr float kPitchStep = 0.075f;
  static constexpr float kPitchTop = 3.0f;  // the highest pitch a source plays

  static void Describe(engine::reflect::TypeBuilder<AudioManager>& type);

  // The first entry of that name; nothing when there is none.
  void Play(std::string_view name);
  void Stop(std::string_view name);
  // Pitch 1 on the second entry's source.
  void ResetPitch();
  // Raises the second entry's pitch by kPitchStep while it is below kPitchTop: from 1, the 27th
  // raise is the first to reach the top (1 + 26 × 0.075 = 2.95 is still below it), and the source
  // holds its pitch at 3 from then on.
  void Enigine();

  // At least two entries when the pitch operations are used.
  std::vector<Sound> _sounds;
  // Clip names for "Crack"; not empty when the table has a "Crack" entry.
  std::vector<std::string> cracks;

 private:
  Sound* Find(std::string_view name);
  engine::AudioSource* RampSource() const;
};
