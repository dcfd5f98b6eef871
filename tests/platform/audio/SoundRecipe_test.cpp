/*
 * Checks how JSON recipes become audio clips, and how they are refused. Synthesise turns one text
 * into a list of clips or fills in a ReadError, whose text starts with the file name given and the
 * place of the fault. LoadFolder does the same for a folder of recipes and adds the clips to the
 * shared AudioClips registry. That registry outlives a test, so the folder test clears it at both
 * ends.
 */
#include "platform/audio/SoundRecipe.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/audio/AudioClips.h"
#include "platform/reflect/Type.h"
#include "platform/storage/Files.h"
#include "support/TempFolder.h"

using namespace engine;

namespace {

// Wraps the fields as the sole part of the sole variant, which is why the faults of most cases lie
// under /variants/0/parts/0.
std::string Part(const std::string& fields) { return R"({"variants": [{"parts": [{)" + fields + "}]}]}"; }

const std::string kGood = Part(R"("duration": 0.1, "frequency": {"from": 440})");

}  // namespace

// A fault stops the sound with the file and the JSON path of the value at fault.
TEST(SoundRecipe, AFaultNamesTheFileAndTheJsonPath) {
  // Each case breaks one rule, and `where` pins the level that is blamed. A part from 50 s lasting
  // 20 s is fine by itself, so its end at 70 s is reported on the variant. An attack of 0.05 s and
  // a release of 0.06 s make 0.11 s, too long for a part of 0.1 s. With notes, the envelope is
  // measured against each one: a release of 0.2 s fits the first note, which lasts the part's 0.5
  // s, but not the second, cut to 0.1 s.
  const struct {
    const char* label;
    std::string text;
    std::string where;  // the fault's text starts with this
    std::string what;   // and holds this
  } cases[] = {
      {"not JSON", R"({"variants": [)", "Bad.json: line 1, column ", ""},
      {"no variants", "{}", "Bad.json: /variants: ", "at least one variant"},
      {"a variant without parts", R"({"variants": [{"seed": 3}]})",
       "Bad.json: /variants/0/parts: ", "at least one part"},
      {"a misspelt field", Part(R"("frequncy": {"from": 440})"),
       "Bad.json: /variants/0/parts/0/frequncy: ", "unknown field"},
      {"a text for a number", Part(R"("duration": "long")"), "Bad.json: /variants/0/parts/0/duration: ", "\"long\""},
      {"an unknown waveform", Part(R"("wave": "sawtooth")"),
       "Bad.json: /variants/0/parts/0/wave: ", "one of sine, square, triangle, saw, noise"},
      {"an unknown curve", Part(R"("frequency": {"from": 440, "curve": "log"})"),
       "Bad.json: /variants/0/parts/0/frequency/curve: ", "one of linear, exponential, smooth"},
      {"no duration", Part(R"("duration": 0)"), "Bad.json: /variants/0/parts/0/duration: ", "above 0 s, got 0"},
      {"a tone of 0 Hz", Part(R"("frequency": {"from": 440, "to": 0})"),
       "Bad.json: /variants/0/parts/0/frequency/to: ", "1 Hz or more"},
      {"a negative gain", Part(R"("gain": -1)"), "Bad.json: /variants/0/parts/0/gain: ", "from 0 to 8, got -1"},
      {"a duration past a minute", Part(R"("duration": 1e30)"),
       "Bad.json: /variants/0/parts/0/duration: ", "from 0 to 60, got 1e+30"},
      {"parts that end past a minute", Part(R"("start": 50, "duration": 20)"),
       "Bad.json: /variants/0: ", "at most 60 s, this one 70 s"},
      {"notes that end past a minute", Part(R"("duration": 1, "notes": [{"at": 59.5}])"),
       "Bad.json: /variants/0: ", "at most 60 s"},
      {"a transposition past four octaves", Part(R"("notes": [{"key": 60}])"),
       "Bad.json: /variants/0/parts/0/notes/0/key: ", "from -48 to 48"},
      {"a cut-off past half the rate", Part(R"("lowpass": 30000)"),
       "Bad.json: /variants/0/parts/0/lowpass: ", "below 22050 Hz"},
      {"a sustain above full", Part(R"("envelope": {"sustain": 2})"),
       "Bad.json: /variants/0/parts/0/envelope/sustain: ", "from 0 to 1, got 2"},
      {"an envelope longer than its part", Part(R"("duration": 0.1, "envelope": {"attack": 0.05, "release": 0.06})"),
       "Bad.json: /variants/0/parts/0/envelope: ", "longer than the part's duration"},
      {"an envelope longer than a note",
       Part(R"("duration": 0.5, "envelope": {"release": 0.2}, "notes": [{"at": 0}, {"at": 0.5, "length": 0.1}])"),
       "Bad.json: /variants/0/parts/0/notes/1/envelope: ", "longer than the note"},
      {"a fault in a later variant", R"({"variants": [{"parts": [{}]}, {"parts": [{}, {"start": -0.5}]}]})",
       "Bad.json: /variants/1/parts/1/start: ", "from 0 to 60"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A new one for each case, so no text from an earlier fault can satisfy the checks.
    reflect::ReadError fault;
    EXPECT_FALSE(AudioClips::Synthesise("Bad", c.text, "Bad.json", fault));
    const std::string text = fault.Text();
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix: 0 if the text begins with `where`, npos otherwise.
    EXPECT_EQ(text.rfind(c.where, 0), 0u) << text;
    EXPECT_NE(text.find(c.what), std::string::npos) << text;
  }
}

TEST(SoundRecipe, ARecipeWithSeveralVariantsMakesNumberedClips) {
  reflect::ReadError fault;
  // An empty part is valid, as its fields have defaults. The 0.3 s of the second variant tells the
  // two clips apart below.
  const std::string two = R"({"variants": [{"parts": [{}]}, {"parts": [{"duration": 0.3}]}]})";
  const auto clips = AudioClips::Synthesise("Crack", two, "Crack.json", fault);
  ASSERT_TRUE(clips) << fault.Text();
  ASSERT_EQ(clips->size(), 2u);
  EXPECT_EQ((*clips)[0]->name(), "Crack.1");
  // Numbers start at 1 and follow the order in the recipe, so the clip of 0.3 s is "Crack.2".
  EXPECT_EQ((*clips)[1]->name(), "Crack.2");
  EXPECT_FLOAT_EQ((*clips)[1]->length(), 0.3f);
  const auto one = AudioClips::Synthesise("Fall", kGood, "Fall.json", fault);
  ASSERT_TRUE(one) << fault.Text();
  // A single variant keeps the plain name, without a number.
  EXPECT_EQ((*one)[0]->name(), "Fall");
}

// A faulty recipe must not leave the game with half its sounds: the load is all or nothing.
TEST(SoundRecipe, AFolderWithAFaultyRecipeLoadsNothing) {
  test_support::TempFolder folder;
  AudioClips::Clear();
  // Present before either load; it must survive the failed one as well as the successful one.
  AudioClips::Add(std::make_unique<AudioClip>("Kept", std::vector<float>(100, 0.1f), AudioClips::kSampleRate));
  ASSERT_TRUE(Files::WriteFileAtomic(folder.File("Good.json"), kGood));
  // The folder holds a good recipe beside this faulty one. In whatever order they are read, "Good"
  // must not turn up in the registry.
  ASSERT_TRUE(Files::WriteFileAtomic(folder.File("Later.json"), Part(R"("duration": -1)")));
  // Stays in the folder for both loads; the second succeeds in spite of it, so files that are not
  // .json are passed over.
  ASSERT_TRUE(Files::WriteFileAtomic(folder.File("notes.txt"), "not a recipe"));

  reflect::ReadError fault;
  EXPECT_FALSE(AudioClips::LoadFolder(folder.Path(), fault));
  // LoadFolder reports the file with its folder, where Synthesise used the bare name it was
  // handed.
  EXPECT_EQ(fault.Text().rfind(folder.File("Later.json") + ": /variants/0/parts/0/duration: ", 0), 0u) << fault.Text();
  EXPECT_EQ(AudioClips::Find("Good"), nullptr);
  EXPECT_NE(AudioClips::Find("Kept"), nullptr);

  // Overwrites the faulty recipe, so the same folder now loads.
  ASSERT_TRUE(Files::WriteFileAtomic(folder.File("Later.json"), kGood));
  EXPECT_TRUE(AudioClips::LoadFolder(folder.Path(), fault)) << fault.Text();
  EXPECT_NE(AudioClips::Find("Good"), nullptr);
  EXPECT_NE(AudioClips::Find("Later"), nullptr);
  EXPECT_NE(AudioClips::Find("Kept"), nullptr);
  // Kept, Good and Later: the failed attempt left nothing behind, and the text file made no clip.
  EXPECT_EQ(AudioClips::size(), 3u);
  AudioClips::Clear();
}
