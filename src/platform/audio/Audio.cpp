/*
 * Keeps the one audio output and the settings shared by the sources in a single static State. Init
 * opens a backend and puts a mixer on top of it; sources and listeners are tracked whether or not
 * an output is open. Once a frame, Update passes a changed listener pose to the backend and hands
 * the tracked sources to the mixer. Shutdown drops the output and settings but keeps the tracked
 * lists, so sources enabled before an Init reach the new mixer at the next Update.
 */
#include "platform/audio/Audio.h"

#include <algorithm>
#include <memory>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/audio/VoiceMixer.h"
#include "platform/core/Log.h"
#include "platform/scene/Node.h"

namespace engine {

namespace {

struct Listening {
  Vec3 position{0.0f};
  Vec3 forward = axis::forward;
  Vec3 up = axis::up;
  bool operator==(const Listening&) const = default;
};

// The mixer is built on *backend, so it is declared after it and is therefore destroyed before it.
struct State {
  std::unique_ptr<AudioBackend> backend;
  std::unique_ptr<VoiceMixer> mixer;
  AudioOutput output = AudioOutput::Null;
  bool paused = false;
  float masterVolume = 1.0f;
  Listening listening;
  // Enabled sources and listeners, in the order they were enabled.
  std::vector<AudioSource*> sources;
  std::vector<AudioListener*> listeners;
};

State& S() {
  static State state;
  return state;
}

// `output` is also a result: it becomes Null when the device or loopback cannot be opened, which
// is how Init learns what is really in use.
std::unique_ptr<AudioBackend> OpenBackend(AudioOutput& output, const AudioConfig& config) {
  if (output != AudioOutput::Null) {
    const auto kind = output == AudioOutput::Device ? OpenAlBackend::Kind::Device : OpenAlBackend::Kind::Loopback;
    if (auto backend = OpenAlBackend::Open(kind, config.voices, config.sampleRate)) return backend;
    Log::Warning("Audio: the game goes on without sound.");
    output = AudioOutput::Null;
  }
  return std::make_unique<NullAudioBackend>(config.voices);
}

Listening ListeningNow() {
  const State& state = S();
  // With no listener the pose is the origin with the default axes. Otherwise the one enabled first
  // counts, and when it is disabled the next in the list takes over.
  if (state.listeners.empty()) return {};
  const Node& node = state.listeners.front()->node();
  return {node.position(), node.forward(), node.up()};
}

template <class T>
void Remove(std::vector<T*>& list, T& item) {
  // Erases the pointer, not the object; an item that is not in the list changes nothing, so
  // untracking twice is allowed.
  std::erase(list, &item);
}

}  // namespace

AudioOutput Audio::Init(AudioOutput output, const AudioConfig& config) {
  Shutdown();
  State& state = S();
  state.backend = OpenBackend(output, config);
  state.output = output;
  state.mixer = std::make_unique<VoiceMixer>(*state.backend);
  // Sent here because Update only passes on changes: a listener that stays at the default pose
  // would otherwise never reach the new backend.
  state.backend->SetListener(state.listening.position, state.listening.forward, state.listening.up);
  return output;
}

void Audio::Shutdown() {
  State& state = S();
  // Voices are released while mixer and backend both still exist, then the mixer goes before the
  // backend it refers to.
  if (state.mixer) state.mixer->ReleaseAll();
  state.mixer.reset();
  state.backend.reset();
  state.output = AudioOutput::Null;
  state.paused = false;
  state.masterVolume = 1.0f;
  state.listening = {};
}

bool Audio::initialised() { return S().backend != nullptr; }

AudioOutput Audio::output() { return S().output; }

int Audio::voiceCount() { return S().backend ? S().backend->voiceCount() : 0; }

void Audio::SetPaused(bool paused) {
  State& state = S();
  // Kept even with no backend open, but Init starts with Shutdown, so a pause or volume set before
  // Init is lost and has to be set again after it.
  state.paused = paused;
  if (state.backend) state.backend->SetPaused(paused);
}

bool Audio::paused() { return S().paused; }

void Audio::SetMasterVolume(float volume) {
  State& state = S();
  // A volume of 1.5 is stored and applied as 1.
  state.masterVolume = std::clamp(volume, 0.0f, 1.0f);
  if (state.backend) state.backend->SetMasterVolume(state.masterVolume);
}

float Audio::masterVolume() { return S().masterVolume; }

void Audio::Update() {
  State& state = S();
  // While paused the voices hold still; changes made meanwhile are taken up on resume.
  if (!state.mixer || state.paused) return;
  const Listening listening = ListeningNow();
  if (!(listening == state.listening)) {
    state.listening = listening;
    state.backend->SetListener(listening.position, listening.forward, listening.up);
  }
  state.mixer->Update(state.sources);
}

std::vector<float> Audio::Render(int frames) {
  return S().backend ? S().backend->Render(frames) : std::vector<float>{};
}

void Audio::Track(AudioSource& source) {
  State& state = S();
  // Enabling the same source again must not list it twice, or the mixer would be given it twice.
  if (std::find(state.sources.begin(), state.sources.end(), &source) == state.sources.end())
    state.sources.push_back(&source);
}

void Audio::Untrack(AudioSource& source) {
  State& state = S();
  // The voice is given up at once rather than left to Update, which does not reach the mixer while
  // paused.
  if (state.mixer) state.mixer->Release(source);
  Remove(state.sources, source);
}

void Audio::Track(AudioListener& listener) {
  State& state = S();
  if (std::find(state.listeners.begin(), state.listeners.end(), &listener) == state.listeners.end())
    state.listeners.push_back(&listener);
}

void Audio::Untrack(AudioListener& listener) { Remove(S().listeners, listener); }

}  // namespace engine
