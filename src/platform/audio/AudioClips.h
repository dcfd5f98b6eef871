#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine::reflect {
struct ReadError;
}  // namespace engine::reflect

namespace engine {

// The game's clips, synthesised at start-up from the recipes in assets/sounds/ (no sound file
// ships with the game). A recipe file names its sound: "DashUp.json" makes the clip "DashUp";
// a recipe with several variants makes "Crack.1", "Crack.2", ... and Variants("Crack") lists
// them. Pointers returned here live for one call; hold a Ref<AudioClip> across frames.
class AudioClips {
 public:
  static constexpr int kSampleRate = 44100;

  // The clips of one recipe text for the sound `sound`; nothing on a fault, which names `file`
  // and the JSON path.
  static std::optional<std::vector<std::unique_ptr<AudioClip>>> Synthesise(std::string_view sound,
                                                                           std::string_view text,
                                                                           const std::string& file,
                                                                           reflect::ReadError& fault);

  // Every recipe (*.json) in `folder`, in file-name order. All or nothing: on a fault the clips
  // already loaded stay as they were and `fault` says which file and where. A sound loaded
  // before under the same name is replaced.
  static bool LoadFolder(const std::string& folder, reflect::ReadError& fault);
  // The recipes of the asset folder's sounds/; a fault is logged as an error.
  static bool LoadBuiltIn();

  // A clip made in code (tests, tools), its own one-variant sound; replaces one of that name.
  static AudioClip& Add(std::unique_ptr<AudioClip> clip);

  static AudioClip* Find(std::string_view name);
  // The clips of a sound, in variant order; empty for an unknown sound.
  static std::vector<AudioClip*> Variants(std::string_view sound);
  static std::size_t size();
  // Forgets every clip; Refs to them read empty.
  static void Clear();
};

}  // namespace engine
