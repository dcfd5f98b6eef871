/*
 * Plays clips through OpenAL, using voice numbers as indexes into the sources made along with the
 * context. Open tries a sound device or a loopback, collects the reason for a failure in a string,
 * and hands out a backend only when that string stays empty. Start then attaches a clip's buffer
 * and plays it, Apply sets the parameters and Stop detaches the buffer. Output owns the device,
 * context, sources and buffers. The al calls act on the current context, which CreateContext sets.
 */
#include "platform/audio/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <string>
#include <unordered_map>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

// Spatial sources: full volume within a metre, fading with distance, no quieter beyond 500 m.
constexpr float kReferenceDistance = 1.0f;
constexpr float kMaxDistance = 500.0f;

// OpenAL is right-handed with -Z forward; the world is left-handed with +Z forward.
void ToAl(const Vec3& v, ALfloat out[3]) {
  // Flipping one axis changes the handedness: forward (0, 0, 1) becomes (0, 0, -1), while right
  // and up stay as they are.
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

struct Loopback {
  LPALCLOOPBACKOPENDEVICESOFT open = nullptr;
  LPALCISRENDERFORMATSUPPORTEDSOFT supports = nullptr;
  LPALCRENDERSAMPLESSOFT render = nullptr;
};

// Asks with a null device, because these functions are needed before a loopback device can exist.
// The pointers are checked too, so true means that all three can be called.
bool FindLoopback(Loopback& loopback) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
  loopback.open =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  loopback.supports =
      reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  loopback.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  return loopback.open && loopback.supports && loopback.render;
}

}  // namespace

struct OpenAlBackend::Output {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT render = nullptr;
  bool floatBuffers = false;
  std::vector<ALuint> sources;
  // By clip identity, which is never reused, so a buffer never plays the wrong clip.
  std::unordered_map<ObjectId, ALuint> buffers;

  // Sources go before buffers because OpenAL refuses to delete a buffer that a source still holds,
  // and both go before the context they live in. The context is released as the current one before
  // it is destroyed, and the device closes last. The checks let this also clean up an output that
  // Open gave up on halfway.
  ~Output() {
    for (ALuint source : sources) {
      alSourceStop(source);
      alSourcei(source, AL_BUFFER, 0);
    }
    if (!sources.empty()) alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
    for (const auto& [id, buffer] : buffers) alDeleteBuffers(1, &buffer);
    if (context) {
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }

  // Needs an open device and a zero-terminated attribute list. Each failure fills `why`, which is
  // what Open goes by.
  bool CreateContext(const std::vector<ALCint>& attributes, int voices, std::string& why) {
    context = alcCreateContext(device, attributes.data());
    if (!context || !alcMakeContextCurrent(context)) {
      why = "no audio context could be created";
      return false;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    floatBuffers = alIsExtensionPresent("AL_EXT_FLOAT32");
    // A device may offer fewer sources than asked for; the voices are what it gives.
    for (int i = 0; i < voices; ++i) {
      ALuint source = 0;
      alGenSources(1, &source);
      if (alGetError() != AL_NO_ERROR) break;
      alSourcef(source, AL_REFERENCE_DISTANCE, kReferenceDistance);
      alSourcef(source, AL_MAX_DISTANCE, kMaxDistance);
      sources.push_back(source);
    }
    if (sources.empty()) why = "the audio device offers no sources";
    return !sources.empty();
  }

  // Uploads a clip the first time it is asked for and returns the stored buffer after that. The
  // buffer is stored even when the upload failed, so the warning comes once per clip and not at
  // each start.
  ALuint BufferOf(const AudioClip& clip) {
    const auto found = buffers.find(clip.GetInstanceID());
    if (found != buffers.end()) return found->second;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const auto rate = static_cast<ALsizei>(clip.sampleRate());
    if (floatBuffers) {
      alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, clip.samples().data(),
                   static_cast<ALsizei>(clip.sampleCount() * sizeof(float)), rate);
    } else {
      // Core OpenAL takes 8 and 16 bit integer samples, so without the float extension the clip is
      // converted first.
      const std::vector<std::int16_t> pcm = clip.ToPcm16();
      alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), rate);
    }
    if (alGetError() != AL_NO_ERROR)
      Log::Warning("The clip " + clip.name() + " could not be handed to the audio device.");
    buffers.emplace(clip.GetInstanceID(), buffer);
    return buffer;
  }
};

std::unique_ptr<OpenAlBackend> OpenAlBackend::Open(Kind kind, int voices, int sampleRate) {
  auto output = std::make_unique<Output>();
  std::vector<ALCint> attributes;
  std::string why;
  if (kind == Kind::Device) {
    output->device = alcOpenDevice(nullptr);
    if (!output->device) why = "no audio device could be opened";
  } else {
    Loopback loopback;
    if (!FindLoopback(loopback)) {
      why = "this OpenAL has no loopback device";
    } else if ((output->device = loopback.open(nullptr)) == nullptr) {
      why = "the loopback device could not be opened";
    } else if (!loopback.supports(output->device, sampleRate, ALC_MONO_SOFT, ALC_FLOAT_SOFT)) {
      why = "the loopback device cannot mix mono float samples at " + std::to_string(sampleRate) + " Hz";
    }
    output->render = loopback.render;
    attributes = {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT,
                  ALC_FLOAT_SOFT,           ALC_FREQUENCY, sampleRate};
    // The limiter would bend the samples tests measure.
    if (output->device && alcIsExtensionPresent(output->device, "ALC_SOFT_output_limiter"))
      attributes.insert(attributes.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
  }
  // OpenAL reads key and value pairs up to a zero, so this must follow the last pair; for a sound
  // device it is the whole list.
  attributes.push_back(0);
  if (why.empty()) output->CreateContext(attributes, voices, why);
  if (!why.empty()) {
    Log::Warning("Audio: " + why + ".");
    return nullptr;
  }
  return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(output)));
}

OpenAlBackend::OpenAlBackend(std::unique_ptr<Output> output) : output_(std::move(output)) {}

OpenAlBackend::~OpenAlBackend() = default;

int OpenAlBackend::voiceCount() const { return static_cast<int>(output_->sources.size()); }

// The source is stopped first because OpenAL rejects a new buffer on one that is playing or
// paused. An offset set on a stopped source takes effect at alSourcePlay, so it has to come before
// that call.
void OpenAlBackend::Start(int voice, const AudioClip& clip, float offset, const VoiceSettings& settings) {
  const ALuint source = output_->sources[static_cast<std::size_t>(voice)];
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(output_->BufferOf(clip)));
  Apply(voice, settings);
  // OpenAL rejects an offset past the end, so it is held just inside: 0.6 s into a clip of 0.5 s
  // becomes 0.4999 s. The inner max keeps the upper bound from falling below 0 for an empty clip,
  // as std::clamp requires.
  alSourcef(source, AL_SEC_OFFSET, std::clamp(offset, 0.0f, std::max(clip.length() - 1e-4f, 0.0f)));
  alSourcePlay(source);
}

void OpenAlBackend::Apply(int voice, const VoiceSettings& settings) {
  const ALuint source = output_->sources[static_cast<std::size_t>(voice)];
  ALfloat position[3];
  // A source that is not spatial sits at the origin relative to the listener, so it moves along
  // with the listener and distance does not quieten it.
  ToAl(settings.spatial ? settings.position : Vec3(0.0f), position);
  alSourcef(source, AL_GAIN, settings.gain);
  alSourcef(source, AL_PITCH, settings.pitch);
  alSourcei(source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
  alSourcei(source, AL_SOURCE_RELATIVE, settings.spatial ? AL_FALSE : AL_TRUE);
  alSourcefv(source, AL_POSITION, position);
}

void OpenAlBackend::Stop(int voice) {
  const ALuint source = output_->sources[static_cast<std::size_t>(voice)];
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);
}

void OpenAlBackend::SetPaused(bool paused) {
  for (ALuint source : output_->sources) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // Acts on the state of each source, since alSourcePlay on a stopped source would start its
    // clip again from the beginning.
    if (paused && state == AL_PLAYING) alSourcePause(source);
    if (!paused && state == AL_PAUSED) alSourcePlay(source);
  }
}

void OpenAlBackend::SetListener(const Vec3& position, const Vec3& forward, const Vec3& up) {
  ALfloat at[3], orientation[6];
  ToAl(position, at);
  ToAl(forward, orientation);
  ToAl(up, orientation + 3);
  alListenerfv(AL_POSITION, at);
  alListenerfv(AL_ORIENTATION, orientation);
}

void OpenAlBackend::SetMasterVolume(float volume) { alListenerf(AL_GAIN, volume); }

// Mixes the next stretch of sound and moves playback on by it: 4800 frames at 48000 Hz are 0.1 s.
// The output is mono, so a frame is one float. A sound device has no render function and gives an
// empty result.
std::vector<float> OpenAlBackend::Render(int frames) {
  if (!output_->render || frames <= 0) return {};
  std::vector<float> samples(static_cast<std::size_t>(frames));
  output_->render(output_->device, samples.data(), frames);
  return samples;
}

}  // namespace engine
