/*
 * Reads a sound recipe from parsed data in two passes that share one ReadContext, which carries
 * the JSON path and the error. The Describe methods bind the fields to their JSON names and to
 * fixed ranges, which the reflection layer uses for the first pass. RecipeCheck then walks
 * variants, parts and notes for the rules that involve several fields, the wave or the sample
 * rate. It runs only after a successful first pass and stops at the first failure.
 */
#include "platform/audio/SoundRecipe.h"

#include <fmt/format.h>

#include <string>

#include "platform/audio/SoundSynth.h"
#include "platform/reflect/Type.h"

namespace engine {

namespace {
// Seconds. The longest sound the game plays is a music loop of under a minute.
constexpr reflect::Range kSeconds{0, 60};
// Bounds the whole variant, where kSeconds bounds single fields: a part with start 40 and duration
// 30 is within range on both, so the total needs a check of its own.
constexpr float kLongestSound = 60.0f;
// Well past the loudest mix a recipe needs; the mixer clips the sum anyway.
constexpr reflect::Range kGain{0, 8};
// 0 has to pass here for the sake of noise; RecipeCheck::Frequency raises the floor to 1 Hz for
// the other waves.
constexpr reflect::Range kHertz{0, 20000};
// Four octaves either way.
constexpr reflect::Range kSemitones{-48, 48};
}  // namespace

void FrequencySweep::Describe(reflect::TypeBuilder<FrequencySweep>& type) {
  type.Field("from", &FrequencySweep::from, kHertz)
      .Field("to", &FrequencySweep::to, kHertz)
      .Field("curve", &FrequencySweep::curve);
}

// `sustain` is a level from 0 to 1, not a time, which is why RecipeCheck::Shape leaves it out of
// its sum.
void Envelope::Describe(reflect::TypeBuilder<Envelope>& type) {
  type.Field("attack", &Envelope::attack, kSeconds)
      .Field("decay", &Envelope::decay, kSeconds)
      .Field("sustain", &Envelope::sustain, {0, 1})
      .Field("release", &Envelope::release, kSeconds);
}

void SoundNote::Describe(reflect::TypeBuilder<SoundNote>& type) {
  type.Field("at", &SoundNote::at, kSeconds)
      .Field("key", &SoundNote::key, kSemitones)
      .Field("length", &SoundNote::length, kSeconds)
      .Field("gain", &SoundNote::gain, kGain);
}

// The two filter cut-offs have no range here because their upper limit depends on the sample rate;
// RecipeCheck::Filter tests them. A duration of 0 is within kSeconds and is refused later, in
// RecipeCheck::Part.
void SoundPart::Describe(reflect::TypeBuilder<SoundPart>& type) {
  type.Field("wave", &SoundPart::wave)
      .Field("start", &SoundPart::start, kSeconds)
      .Field("duration", &SoundPart::duration, kSeconds)
      .Field("gain", &SoundPart::gain, kGain)
      .Field("frequency", &SoundPart::frequency)
      .Field("envelope", &SoundPart::envelope)
      .Field("lowpass", &SoundPart::lowpass)
      .Field("highpass", &SoundPart::highpass)
      .Field("notes", &SoundPart::notes);
}

void SoundVariant::Describe(reflect::TypeBuilder<SoundVariant>& type) {
  type.Field("seed", &SoundVariant::seed)
      .Field("length", &SoundVariant::length, kSeconds)
      .Field("gain", &SoundVariant::gain, kGain)
      .Field("parts", &SoundVariant::parts);
}

void SoundRecipe::Describe(reflect::TypeBuilder<SoundRecipe>& type) { type.Field("variants", &SoundRecipe::variants); }

namespace {

// Checks what the fields' ranges cannot: bounds that depend on the wave, the rate or other
// fields, reporting each at its JSON path.
class RecipeCheck {
 public:
  // Half the sample rate, the highest frequency that samples at that rate can carry: 22050 Hz at
  // 44100.
  RecipeCheck(reflect::ReadContext& context, int sampleRate) : context_(context), nyquist_(sampleRate * 0.5f) {}

  void Recipe(const SoundRecipe& recipe) {
    Scope variants(context_, "variants");
    if (recipe.variants.empty()) return context_.Fail("a sound needs at least one variant");
    for (std::size_t i = 0; i < recipe.variants.size() && !context_.failed(); ++i) {
      Scope index(context_, i);
      Variant(recipe.variants[i]);
    }
  }

 private:
  // Pushes a path segment for the life of the scope.
  struct Scope {
    // Scopes must be named locals, so that they nest and pop in reverse order, early returns
    // included. Fail has to be called while they are open, for the path to lead to the faulty
    // field, such as variants, 1, parts, 0, duration.
    Scope(reflect::ReadContext& c, std::string_view key) : context(c) { context.Push(key); }
    Scope(reflect::ReadContext& c, std::size_t index) : context(c) { context.Push(index); }
    ~Scope() { context.Pop(); }
    reflect::ReadContext& context;
  };

  void Variant(const SoundVariant& variant) {
    {
      Scope parts(context_, "parts");
      if (variant.parts.empty()) return context_.Fail("a variant needs at least one part");
      for (std::size_t i = 0; i < variant.parts.size() && !context_.failed(); ++i) {
        Scope index(context_, i);
        Part(variant.parts[i]);
      }
    }
    // Measured after the block above has closed the "parts" scope, so a sound that is too long is
    // reported at the variant and not at one of its parts.
    const float length = SoundSynth::Length(variant);
    if (!context_.failed() && length > kLongestSound)
      context_.Fail("a sound lasts at most " + Number(kLongestSound) + " s, this one " + Number(length) + " s");
  }

  void Part(const SoundPart& part) {
    if (!context_.failed() && part.duration <= 0.0f) {
      Scope field(context_, "duration");
      context_.Fail("expected a duration above 0 s, got " + Number(part.duration));
    }
    Frequency(part);
    Filter("lowpass", part.lowpass);
    Filter("highpass", part.highpass);
    // The envelope must fit the part's whole duration even when the part has notes; each note with
    // a length of its own is then checked against that length as well.
    if (!context_.failed()) Shape(part.envelope, part.duration, "the part's duration");
    Scope notes(context_, "notes");
    for (std::size_t i = 0; i < part.notes.size() && !context_.failed(); ++i) {
      Scope index(context_, i);
      Note(part.notes[i], part);
    }
  }

  // Noise may go down to 0 Hz (white noise); a tone needs a pitch.
  void Frequency(const SoundPart& part) {
    if (part.wave == Waveform::Noise) return;
    Scope frequency(context_, "frequency");
    const char* expected = "a frequency of 1 Hz or more";
    AtLeast("from", part.frequency.from, 1.0f, expected);
    // `to` is optional, and a sweep without one has just its start to check.
    if (part.frequency.to) AtLeast("to", *part.frequency.to, 1.0f, expected);
  }

  void Filter(std::string_view key, float cutoff) {
    if (context_.failed()) return;
    Scope field(context_, key);
    // The limit itself is refused: at 44100 samples a second 22049 Hz passes and 22050 Hz fails. 0
    // passes.
    if (cutoff < 0.0f || cutoff >= nyquist_)
      context_.Fail("expected a cut-off from 0 Hz to below " + std::to_string(static_cast<int>(nyquist_)) +
                    " Hz, got " + Number(cutoff));
  }

  void Shape(const Envelope& envelope, float duration, std::string_view of) {
    Scope field(context_, "envelope");
    const float shaped = envelope.attack + envelope.decay + envelope.release;
    // The small margin keeps float rounding in the sum from failing an envelope that fits exactly.
    // With attack 0.1, decay 0.2 and release 0.3 the sum is 0.6, too long for a duration of 0.5.
    if (!context_.failed() && shaped > duration + 1e-6f)
      context_.Fail("attack, decay and release take " + Number(shaped) + " s, longer than " + std::string(of) + " (" +
                    Number(duration) + " s)");
  }

  // Notes use their part's envelope, so one that takes 0.6 s can fit a part of 2 s and still fail
  // on a note of 0.5 s. A note of length 0 is not checked.
  void Note(const SoundNote& note, const SoundPart& part) {
    if (!context_.failed() && note.length > 0.0f) Shape(part.envelope, note.length, "the note");
  }

  // Pushes `key` only on a failure, and does nothing after an earlier one, so callers can chain
  // calls without testing in between.
  void AtLeast(std::string_view key, float value, float lowest, std::string_view expected) {
    if (context_.failed() || value >= lowest) return;
    Scope field(context_, key);
    context_.Fail("expected " + std::string(expected) + ", got " + Number(value));
  }
  // The shortest text that reads back as the float: 0.11, not 0.10999999940395355.
  static std::string Number(float value) { return fmt::format("{}", value); }

  reflect::ReadContext& context_;
  float nyquist_;
};

}  // namespace

std::optional<SoundRecipe> SoundRecipe::Read(const Data& data, const std::string& file, int sampleRate,
                                             reflect::ReadError& fault) {
  reflect::ReadContext context(reflect::ReadMode::Authored, file);
  SoundRecipe recipe;
  if (reflect::Read(data, recipe, context)) RecipeCheck(context, sampleRate).Recipe(recipe);
  if (context.failed()) {
    // Copied out because the context ends with this call. `fault` is left untouched on success.
    fault = *context.error();
    return std::nullopt;
  }
  return recipe;
}

}  // namespace engine
