#include "platform/audio/VoiceMixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Node.h"

namespace engine {

namespace {

// Devices need a pitch above 0; a source at pitch 0 is held here, near enough to still.
constexpr float kLowestDevicePitch = 0.01f;

}  // namespace

bool VoiceMixer::RanksBefore(const AudioSource* a, const AudioSource* b) {
  if (a->priority() != b->priority()) return a->priority() < b->priority();
  return a->playOrder_ < b->playOrder_;
}

VoiceMixer::VoiceMixer(AudioBackend& backend)
    : backend_(backend), slots_(static_cast<std::size_t>(backend.voiceCount())) {}

void VoiceMixer::Update(const std::vector<AudioSource*>& sources) {
  ranked_.clear();
  for (AudioSource* source : sources)
    if (source->isPlaying() && source->CurrentClip()) ranked_.push_back(source);
  const std::size_t heard = std::min(ranked_.size(), slots_.size());
  std::partial_sort(ranked_.begin(), ranked_.begin() + static_cast<std::ptrdiff_t>(heard), ranked_.end(), RanksBefore);
  // Voices are freed before any is handed out, so a stolen voice is free for its new source.
  for (std::size_t v = 0; v < slots_.size(); ++v)
    if (slots_[v].source && !AmongFirst(slots_[v].source, heard)) Free(static_cast<int>(v));
  for (std::size_t i = 0; i < heard; ++i) Sound(*ranked_[i]);
}

bool VoiceMixer::AmongFirst(const AudioSource* source, std::size_t count) const {
  return std::find(ranked_.begin(), ranked_.begin() + static_cast<std::ptrdiff_t>(count), source) !=
         ranked_.begin() + static_cast<std::ptrdiff_t>(count);
}

VoiceSettings VoiceMixer::SettingsOf(const AudioSource& source) {
  VoiceSettings settings;
  settings.gain = source.mute() ? 0.0f : source.volume();
  // Devices play forwards only; a negative pitch plays at its size.
  settings.pitch = std::max(std::fabs(source.pitch()), kLowestDevicePitch);
  settings.loop = source.loop();
  settings.spatial = source.spatial();
  if (settings.spatial) settings.position = source.node().position();
  return settings;
}

void VoiceMixer::Sound(AudioSource& source) {
  const VoiceSettings settings = SettingsOf(source);
  const bool fresh = source.voice_ < 0;
  if (fresh) source.voice_ = FreeVoice();
  Slot& slot = slots_[static_cast<std::size_t>(source.voice_)];
  // A new serial means the source started again from its beginning (or took another clip).
  if (fresh || slot.serial != source.playSerial_) {
    backend_.Start(source.voice_, *source.CurrentClip(), source.time(), settings);
  } else if (slot.applied != settings) {
    backend_.Apply(source.voice_, settings);
  }
  slot = Slot{&source, source.playSerial_, settings};
}

int VoiceMixer::FreeVoice() const {
  const auto free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.source; });
  assert(free != slots_.end() && "no more sources are sounded than there are voices");
  return static_cast<int>(free - slots_.begin());
}

void VoiceMixer::Free(int voice) {
  Slot& slot = slots_[static_cast<std::size_t>(voice)];
  backend_.Stop(voice);
  slot.source->voice_ = -1;
  slot = Slot{};
}

void VoiceMixer::Release(AudioSource& source) {
  if (source.voice_ >= 0) Free(source.voice_);
}

void VoiceMixer::ReleaseAll() {
  for (std::size_t v = 0; v < slots_.size(); ++v)
    if (slots_[v].source) Free(static_cast<int>(v));
}

}  // namespace engine
