#pragma once
#include <cstdint>
#include <vector>

namespace engine {

class AudioSource;
class AudioListener;

// Where the game's sound goes. Device: the system's sound device, or, when none opens, Null so
// the game plays on silently. Null: headless runs; sources keep their state and time and
// nothing is heard. Loopback: a device that mixes only when asked, for tests (Render).
enum class AudioOutput : std::uint8_t { Device, Null, Loopback };

struct AudioConfig {
  // How many sources are heard at once; the device may offer fewer.
  int voices = 32;
  // Of the loopback mix; the system's device mixes at its own rate.
  int sampleRate = 44100;
};

// The audio output and the state every source shares: the global pause and the master volume.
// Without Init the game runs as with Null, except that no voices are handed out.
class Audio {
 public:
  // Opens `output` (closing one that is open) and returns the output in use.
  static AudioOutput Init(AudioOutput output, const AudioConfig& config = {});
  // Closes the output; the pause and master volume return to their defaults.
  static void Shutdown();
  static bool initialised();
  static AudioOutput output();
  static int voiceCount();

  // Holds every playing source where it is (their time stands still) and resumes them all.
  static void SetPaused(bool paused);
  static bool paused();
  // Scales every source; clamped to [0, 1].
  static void SetMasterVolume(float volume);
  static float masterVolume();

  // Once per frame, after every hook (the world calls it): follows the listener, hands the
  // voices to the playing sources and applies their settings.
  static void Update();

  // The loopback output only: mixes and returns the next `frames` mono samples at the
  // configured rate. Empty for the other outputs.
  static std::vector<float> Render(int frames);

 private:
  friend class AudioSource;
  friend class AudioListener;
  static void Track(AudioSource& source);
  static void Untrack(AudioSource& source);
  static void Track(AudioListener& listener);
  static void Untrack(AudioListener& listener);
};

}  // namespace engine
