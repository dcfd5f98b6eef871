#pragma once
// The recipe of a sound, as written in assets/sounds/<Name>.json: one or more variants (the
// game may pick one at random), each a mix of parts; a part is one oscillator shaped by a pitch
// sweep, an envelope and optional filters, played once or once per note. These plain records
// are the file's data model; SoundSynth turns a variant into samples.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/reflect/Data.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
template <class E>
struct EnumNames;
struct ReadError;
}  // namespace engine::reflect

namespace engine {

enum class Waveform : std::uint8_t { Sine, Square, Triangle, Saw, Noise };
enum class SweepCurve : std::uint8_t { Linear, Exponential, Smooth };

// Hertz over the part's length. For noise, a frequency above 0 is how often a new random value
// is drawn (a darker, grainier noise); 0 is white noise.
struct FrequencySweep {
  float from = 440.0f;
  std::optional<float> to;  // absent: a steady tone at `from`
  SweepCurve curve = SweepCurve::Exponential;

  static void Describe(reflect::TypeBuilder<FrequencySweep>& type);
};

// Seconds, and the sustain level in [0, 1]. Attack, decay and release together fit in the part.
struct Envelope {
  float attack = 0.005f;
  float decay = 0.0f;
  float sustain = 1.0f;
  float release = 0.02f;

  static void Describe(reflect::TypeBuilder<Envelope>& type);
};

// One more playing of a part: `at` seconds after the part's start, transposed by `key`
// semitones, lasting `length` seconds (0: the part's duration), at `gain`.
struct SoundNote {
  float at = 0.0f;
  float key = 0.0f;
  float length = 0.0f;
  float gain = 1.0f;

  static void Describe(reflect::TypeBuilder<SoundNote>& type);
};

struct SoundPart {
  Waveform wave = Waveform::Sine;
  float start = 0.0f;     // seconds into the clip
  float duration = 0.1f;  // seconds, the release included
  float gain = 1.0f;
  FrequencySweep frequency;
  Envelope envelope;
  float lowpass = 0.0f;   // cut-off in Hz; 0 leaves the part unfiltered
  float highpass = 0.0f;  // cut-off in Hz; 0 leaves the part unfiltered
  // When not empty the part sounds once per note instead of once.
  std::vector<SoundNote> notes;

  static void Describe(reflect::TypeBuilder<SoundPart>& type);
};

struct SoundVariant {
  std::uint32_t seed = 1;  // of the noise parts
  // Seconds; 0 ends the clip with its last part. Loops set it to a whole number of bars.
  float length = 0.0f;
  float gain = 1.0f;
  std::vector<SoundPart> parts;

  static void Describe(reflect::TypeBuilder<SoundVariant>& type);
};

struct SoundRecipe {
  std::vector<SoundVariant> variants;

  static void Describe(reflect::TypeBuilder<SoundRecipe>& type);

  // Reads and checks a recipe file's data. A fault names `file` and the JSON path of the value
  // at fault; unknown fields are faults, missing ones keep their defaults.
  static std::optional<SoundRecipe> Read(const Data& data, const std::string& file, int sampleRate,
                                         reflect::ReadError& fault);
};

}  // namespace engine

template <>
struct engine::reflect::EnumNames<engine::Waveform> {
  static constexpr std::array<std::pair<const char*, engine::Waveform>, 5> values{{
      {"sine", engine::Waveform::Sine},
      {"square", engine::Waveform::Square},
      {"triangle", engine::Waveform::Triangle},
      {"saw", engine::Waveform::Saw},
      {"noise", engine::Waveform::Noise},
  }};
};

template <>
struct engine::reflect::EnumNames<engine::SweepCurve> {
  static constexpr std::array<std::pair<const char*, engine::SweepCurve>, 3> values{{
      {"linear", engine::SweepCurve::Linear},
      {"exponential", engine::SweepCurve::Exponential},
      {"smooth", engine::SweepCurve::Smooth},
  }};
};
