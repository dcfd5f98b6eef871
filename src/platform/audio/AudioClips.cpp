/*
 * Turns recipe files into clips and keeps them in one process-wide bank that the static methods
 * share. Synthesise parses, checks and renders a recipe's text without touching the bank;
 * LoadFolder and Add put clips in through Store. Lookups go by clip name or by sound, which differ
 * once a sound has several variants.
 */
#include "platform/audio/AudioClips.h"

#include <map>

#include "platform/audio/SoundRecipe.h"
#include "platform/audio/SoundSynth.h"
#include "platform/core/Log.h"
#include "platform/reflect/AuthoredFile.h"
#include "platform/reflect/Type.h"
#include "platform/scene/AssetRegistry.h"
#include "platform/storage/Files.h"

namespace engine {

namespace {

constexpr std::string_view kRecipeSuffix = ".json";
// The longest recipe, the music loop, is about 10 KB.
constexpr std::size_t kMaxRecipeBytes = Files::kMegabyte;
using Clips = std::vector<std::unique_ptr<AudioClip>>;

// `sounds` owns the clips and `byName` points at them, so the two must change together.
// std::less<> lets both be searched with a string_view without building a string.
struct Bank {
  std::map<std::string, Clips, std::less<>> sounds;
  std::map<std::string, AudioClip*, std::less<>> byName;
};

Bank& State() {
  static Bank bank;
  return bank;
}

// Must run while the clips are still alive, since it reads their names. The pointer is compared
// because another sound may have taken the name since: variant 1 of "Crack" and an added clip
// "Crack.1" share one, and the later entry stays.
void Forget(Bank& bank, const Clips& clips) {
  for (const auto& clip : clips) {
    const auto found = bank.byName.find(clip->name());
    if (found != bank.byName.end() && found->second == clip.get()) bank.byName.erase(found);
  }
}

void Store(std::string sound, Clips clips) {
  Bank& bank = State();
  if (const auto old = bank.sounds.find(sound); old != bank.sounds.end()) {
    Forget(bank, old->second);
    bank.sounds.erase(old);
  }
  // The pointers are taken before the vector moves into the map; the move leaves the clips
  // themselves where they are.
  for (const auto& clip : clips) bank.byName[clip->name()] = clip.get();
  bank.sounds.emplace(std::move(sound), std::move(clips));
}

// `variant` counts from 0: variant 0 of 3 for "Crack" gives "Crack.1", variant 0 of 1 plain
// "Crack".
std::string ClipName(std::string_view sound, std::size_t variant, std::size_t variants) {
  std::string name(sound);
  if (variants > 1) name.append(1, '.').append(std::to_string(variant + 1));
  return name;
}

}  // namespace

std::optional<Clips> AudioClips::Synthesise(std::string_view sound, std::string_view text, const std::string& file,
                                            reflect::ReadError& fault) {
  const std::optional<Data> data = reflect::AuthoredFile::Parse(text, file, fault);
  if (!data) return std::nullopt;
  const std::optional<SoundRecipe> recipe = SoundRecipe::Read(*data, file, kSampleRate, fault);
  if (!recipe) return std::nullopt;
  Clips clips;
  const std::size_t count = recipe->variants.size();
  for (std::size_t v = 0; v < count; ++v)
    clips.push_back(std::make_unique<AudioClip>(ClipName(sound, v, count),
                                                SoundSynth::Render(recipe->variants[v], kSampleRate), kSampleRate));
  return clips;
}

bool AudioClips::LoadFolder(const std::string& folder, reflect::ReadError& fault) {
  std::vector<std::pair<std::string, Clips>> loaded;
  for (const std::string& name : Files::ListFiles(folder)) {
    if (!name.ends_with(kRecipeSuffix)) continue;
    const std::string path = folder + "/" + name;
    bool tooLarge = false;
    const std::optional<std::string> text = Files::ReadFile(path, Files::Links::Follow, kMaxRecipeBytes, &tooLarge);
    if (!text) {
      fault =
          reflect::ReadError{path, {}, tooLarge ? Files::TooLargeText(kMaxRecipeBytes) : "the file cannot be read", {}};
      return false;
    }
    std::string sound = name.substr(0, name.size() - kRecipeSuffix.size());
    std::optional<Clips> clips = Synthesise(sound, *text, path, fault);
    if (!clips) return false;
    loaded.emplace_back(std::move(sound), std::move(*clips));
  }
  // Reached only once every recipe has rendered, so a fault in the last file cannot leave the
  // earlier ones half applied. Sounds with no file in this folder stay in the bank.
  for (auto& [sound, clips] : loaded) Store(std::move(sound), std::move(clips));
  return true;
}

bool AudioClips::LoadBuiltIn() {
  reflect::ReadError fault;
  if (LoadFolder(AssetRegistry::Root() + "/sounds", fault)) return true;
  Log::Error(fault.Text());
  return false;
}

AudioClip& AudioClips::Add(std::unique_ptr<AudioClip> clip) {
  AudioClip& added = *clip;
  // Copied before the move below, which leaves `clip` null. `added` stays valid because ownership
  // moves and the clip does not.
  std::string sound = clip->name();
  Clips clips;
  clips.push_back(std::move(clip));
  Store(std::move(sound), std::move(clips));
  return added;
}

AudioClip* AudioClips::Find(std::string_view name) {
  const Bank& bank = State();
  const auto found = bank.byName.find(name);
  return found == bank.byName.end() ? nullptr : found->second;
}

std::vector<AudioClip*> AudioClips::Variants(std::string_view sound) {
  std::vector<AudioClip*> variants;
  const Bank& bank = State();
  if (const auto found = bank.sounds.find(sound); found != bank.sounds.end())
    for (const auto& clip : found->second) variants.push_back(clip.get());
  return variants;
}

// Counts names, so two clips that share a name count once.
std::size_t AudioClips::size() { return State().byName.size(); }

void AudioClips::Clear() {
  Bank& bank = State();
  bank.byName.clear();
  bank.sounds.clear();
}

}  // namespace engine
