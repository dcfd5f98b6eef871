/*
 * Turns the data of a recipe file into checked records. The Describe functions tell the reader
 * which keys fill which members; Read runs that reader first and then RecipeCheck, which walks
 * variants, parts and notes in file order. Both report into one ReadContext, whose path grows and
 * shrinks with the Scope objects, so a message is raised while its path is in place. Checking
 * stops at the first fault, and Read then returns that fault instead of a recipe.
 */
#include "platform/audio/SoundRecipe.h"

#include <fmt/format.h>

#include <string>

#include "platform/reflect/Type.h"

namespace engine {

// The strings are the keys in the recipe file. RecipeCheck spells them again for its paths, so a
// renamed key has to change in both places.
void FrequencySweep::Describe(reflect::TypeBuilder<FrequencySweep>& type) {
  type.Field("from", &FrequencySweep::from).Field("to", &FrequencySweep::to).Field("curve", &FrequencySweep::curve);
}

void Envelope::Describe(reflect::TypeBuilder<Envelope>& type) {
  type.Field("attack", &Envelope::attack)
      .Field("decay", &Envelope::decay)
      .Field("sustain", &Envelope::sustain)
      .Field("release", &Envelope::release);
}

void SoundNote::Describe(reflect::TypeBuilder<SoundNote>& type) {
  type.Field("at", &SoundNote::at).Field("key", &SoundNote::key).Field("length", &SoundNote::length);
  type.Field("gain", &SoundNote::gain);
}

void SoundPart::Describe(reflect::TypeBuilder<SoundPart>& type) {
  type.Field("wave", &SoundPart::wave)
      .Field("start", &SoundPart::start)
      .Field("duration", &SoundPart::duration)
      .Field("gain", &SoundPart::gain)
      .Field("frequency", &SoundPart::frequency)
      .Field("envelope", &SoundPart::envelope)
      .Field("lowpass", &SoundPart::lowpass)
      .Field("highpass", &SoundPart::highpass)
      .Field("notes", &SoundPart::notes);
}

void SoundVariant::Describe(reflect::TypeBuilder<SoundVariant>& type) {
  type.Field("seed", &SoundVariant::seed)
      .Field("length", &SoundVariant::length)
      .Field("gain", &SoundVariant::gain)
      .Field("parts", &SoundVariant::parts);
}

void SoundRecipe::Describe(reflect::TypeBuilder<SoundRecipe>& type) { type.Field("variants", &SoundRecipe::variants); }

namespace {

// Checks the values the reader accepted as numbers but the synthesiser cannot use, reporting
// each at its JSON path.
class RecipeCheck {
 public:
  // Half the sample rate is the highest frequency the samples can carry, and cut-offs must stay
  // below it: 24000 Hz at a rate of 48000.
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
    Scope(reflect::ReadContext& c, std::string_view key) : context(c) { context.Push(key); }
    Scope(reflect::ReadContext& c, std::size_t index) : context(c) { context.Push(index); }
    ~Scope() { context.Pop(); }
    reflect::ReadContext& context;
  };

  void Variant(const SoundVariant& variant) {
    AtLeast("length", variant.length, 0.0f, "a length of 0 s or more");
    AtLeast("gain", variant.gain, 0.0f, "a gain of 0 or more");
    Scope parts(context_, "parts");
    if (variant.parts.empty()) return context_.Fail("a variant needs at least one part");
    for (std::size_t i = 0; i < variant.parts.size() && !context_.failed(); ++i) {
      Scope index(context_, i);
      Part(variant.parts[i]);
    }
  }

  void Part(const SoundPart& part) {
    AtLeast("start", part.start, 0.0f, "a start of 0 s or more");
    Above("duration", part.duration, 0.0f, "a duration above 0 s");
    AtLeast("gain", part.gain, 0.0f, "a gain of 0 or more");
    Frequency(part);
    Filter("lowpass", part.lowpass);
    Filter("highpass", part.highpass);
    // Waits until the duration itself has passed, since the envelope is measured against it.
    if (!context_.failed()) Shape(part.envelope, part.duration, "the part's duration");
    Scope notes(context_, "notes");
    for (std::size_t i = 0; i < part.notes.size() && !context_.failed(); ++i) {
      Scope index(context_, i);
      Note(part.notes[i], part);
    }
  }

  // Noise may go down to 0 Hz, which stands for white noise. The other waves need at least 1 Hz,
  // which also keeps both ends of an exponential sweep above 0, as its ratio requires.
  void Frequency(const SoundPart& part) {
    Scope frequency(context_, "frequency");
    const bool noise = part.wave == Waveform::Noise;
    const float lowest = noise ? 0.0f : 1.0f;
    const char* expected = noise ? "a frequency of 0 Hz or more" : "a frequency of 1 Hz or more";
    AtLeast("from", part.frequency.from, lowest, expected);
    if (part.frequency.to) AtLeast("to", *part.frequency.to, lowest, expected);
  }

  // A cut-off of 0 passes because it turns the filter off; the upper bound is exclusive, so at a
  // rate of 48000 exactly 24000 Hz is a fault.
  void Filter(std::string_view key, float cutoff) {
    if (context_.failed()) return;
    Scope field(context_, key);
    if (cutoff < 0.0f || cutoff >= nyquist_)
      context_.Fail("expected a cut-off from 0 Hz to below " + std::to_string(static_cast<int>(nyquist_)) +
                    " Hz, got " + Number(cutoff));
  }

  // Called for the part's duration and again for each note that has a length of its own, with `of`
  // naming which one in the message. The default envelope takes 0.005 + 0 + 0.02 = 0.025 s, so it
  // fits a part of 0.1 s but not a note of 0.02 s.
  void Shape(const Envelope& envelope, float duration, std::string_view of) {
    Scope field(context_, "envelope");
    AtLeast("attack", envelope.attack, 0.0f, "an attack of 0 s or more");
    AtLeast("decay", envelope.decay, 0.0f, "a decay of 0 s or more");
    AtLeast("release", envelope.release, 0.0f, "a release of 0 s or more");
    if (!context_.failed() && (envelope.sustain < 0.0f || envelope.sustain > 1.0f)) {
      Scope sustain(context_, "sustain");
      context_.Fail("expected a sustain level from 0 to 1, got " + Number(envelope.sustain));
    }
    const float shaped = envelope.attack + envelope.decay + envelope.release;
    // The small slack absorbs float rounding when the three times are meant to fill the duration
    // exactly.
    if (!context_.failed() && shaped > duration + 1e-6f)
      context_.Fail("attack, decay and release take " + Number(shaped) + " s, longer than " + std::string(of) + " (" +
                    Number(duration) + " s)");
  }

  void Note(const SoundNote& note, const SoundPart& part) {
    AtLeast("at", note.at, 0.0f, "a time of 0 s or more");
    AtLeast("length", note.length, 0.0f, "a length of 0 s or more");
    AtLeast("gain", note.gain, 0.0f, "a gain of 0 or more");
    // A length of 0 means the part's duration, for which Part has already checked the envelope.
    if (!context_.failed() && note.length > 0.0f) Shape(part.envelope, note.length, "the note");
  }

  // Returns at once after an earlier fault, which lets callers list their checks in a row without
  // testing between them. The path segment is pushed only for a value that fails. NaN compares
  // false and is therefore reported too.
  void AtLeast(std::string_view key, float value, float lowest, std::string_view expected) {
    if (context_.failed() || value >= lowest) return;
    Scope field(context_, key);
    context_.Fail("expected " + std::string(expected) + ", got " + Number(value));
  }
  void Above(std::string_view key, float value, float lowest, std::string_view expected) {
    if (context_.failed() || value > lowest) return;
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
  // The checks run only on a recipe that was read completely. `fault` is written on failure and
  // left untouched on success.
  if (reflect::Read(data, recipe, context)) RecipeCheck(context, sampleRate).Recipe(recipe);
  if (context.failed()) {
    fault = *context.error();
    return std::nullopt;
  }
  return recipe;
}

}  // namespace engine
