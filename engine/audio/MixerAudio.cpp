// The audio device through SDL_mixer: every voice is a mixer channel, so
// one-shots layer freely; a looping clip loops sample-exactly on its channel.
// Voices are summed with headroom and the master limiter restores the level
// (MixLimiter), so sounds that play together never clip.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioNative.h"
#include "engine/audio/MixLimiter.h"
#include "engine/audio/MixRecorder.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
constexpr int kStartChannels = 32;
constexpr int kMostChannels = 256;
constexpr uint32_t kChannelBits = 10;

class MixerAudio final : public AudioBackend {
 public:
  explicit MixerAudio(bool recordRun) : recordRun_(recordRun) { Grow(kStartChannels); }
  ~MixerAudio() override {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    if (recordRun_) MixRecorder::Stop();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool IsNull() const override { return false; }

  AudioVoice Start(const AudioClip& clip, float volume, bool loop) override {
    auto* native = clip.GetNative();
    if (!native || !native->chunk) {
      Log::Warning("Audio clip \"" + clip.Path() + "\" was loaded before the audio device opened; it stays silent");
      return 0;
    }
    int ch = FreeChannel();
    if (ch < 0) return 0;
    // The volume is set before the channel starts so no sample sounds louder than asked.
    Mix_Volume(ch, ToMixer(volume));
    if (Mix_PlayChannel(ch, static_cast<Mix_Chunk*>(native->chunk), loop ? -1 : 0) < 0) return 0;
    uint32_t& g = generations_[ch];
    g = (g + 1) & ((1u << (32 - kChannelBits)) - 1);
    if (g == 0) g = 1;
    return (g << kChannelBits) | static_cast<uint32_t>(ch + 1);
  }
  void Stop(AudioVoice voice) override {
    if (const int ch = Channel(voice); ch >= 0) Mix_HaltChannel(ch);
  }
  bool IsPlaying(AudioVoice voice) const override {
    const int ch = Channel(voice);
    return ch >= 0 && Mix_Playing(ch);
  }
  void SetVolume(AudioVoice voice, float volume) override {
    if (const int ch = Channel(voice); ch >= 0) Mix_Volume(ch, ToMixer(volume));
  }

 private:
  static int ToMixer(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MixLimiter::kVoiceGain * MIX_MAX_VOLUME));
  }
  void Grow(int n) {
    Mix_AllocateChannels(n);
    generations_.resize(static_cast<size_t>(n), 0);
  }
  int FreeChannel() {
    const int n = static_cast<int>(generations_.size());
    for (int ch = 0; ch < n; ++ch)
      if (!Mix_Playing(ch)) return ch;
    if (n >= kMostChannels) return -1;  // every channel busy: this sound is dropped
    Grow(std::min(kMostChannels, n * 2));
    return n;
  }
  int Channel(AudioVoice voice) const {
    const int ch = static_cast<int>(voice & ((1u << kChannelBits) - 1)) - 1;
    if (ch < 0 || ch >= static_cast<int>(generations_.size())) return -1;
    return generations_[ch] == voice >> kChannelBits ? ch : -1;
  }
  std::vector<uint32_t> generations_;
  bool recordRun_ = false;
};
std::atomic<void (*)()> g_probe{nullptr};

struct Output {
  MixLimiter limiter;
  int channels = 2, rate = 44100;
};

// The last stage before the device, on the audio thread.
void PostMix(void* user, Uint8* stream, int length) {
  auto* out = static_cast<Output*>(user);
  auto* samples = reinterpret_cast<int16_t*>(stream);
  const size_t count = static_cast<size_t>(length) / sizeof(int16_t);
  out->limiter.Process(samples, count / static_cast<size_t>(out->channels), out->channels);
  MixRecorder::Append(samples, count, out->channels, out->rate);
  void (*probe)() = g_probe.load(std::memory_order_acquire);
  if (!probe) return;
  for (int i = 0; i < length; ++i)
    if (stream[i]) {
      g_probe.store(nullptr, std::memory_order_release);
      probe();
      return;
    }
}
}  // namespace

void ArmMixerProbe(void (*onAudible)()) { g_probe.store(onAudible, std::memory_order_release); }

AudioSubsystemHold::~AudioSubsystemHold() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }

std::unique_ptr<AudioBackend> OpenMixer(std::string& error, std::unique_ptr<AudioSubsystemHold>& hold) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
    error = SDL_GetError();
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);
  // 44.1 kHz stereo, the clips' own rate; a 1024-frame buffer (23 ms) keeps
  // latency low without underruns on phones.
  if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) < 0) {
    error = Mix_GetError();
    Mix_Quit();
    hold = std::make_unique<AudioSubsystemHold>();
    return nullptr;
  }
  // The format is fixed (16-bit); the rate and channel count are what the device took.
  static Output output;
  // The device may already be pulling buffers: detach the stage (under the
  // mixer's lock) before its state changes, then attach it again.
  Mix_SetPostMix(nullptr, nullptr);
  Uint16 format = 0;
  Mix_QuerySpec(&output.rate, &format, &output.channels);
  output.channels = std::max(output.channels, 1);
  output.limiter = MixLimiter(output.rate);
  Mix_SetPostMix(&PostMix, &output);
  const char* wav = std::getenv("FLUMERUSH_MIX_WAV");
  const bool recordRun = wav && *wav;
  if (recordRun) MixRecorder::Start(wav);
  return std::make_unique<MixerAudio>(recordRun);
}

}  // namespace engine
