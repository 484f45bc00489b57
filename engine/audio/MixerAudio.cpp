// The audio device through SDL_mixer: every voice is a mixer channel, so
// one-shots layer freely; a looping clip loops sample-exactly on its channel.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioNative.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
constexpr int kStartChannels = 32;
constexpr int kMostChannels = 256;
constexpr uint32_t kChannelBits = 10;

class MixerAudio final : public AudioBackend {
 public:
  MixerAudio() { Grow(kStartChannels); }
  ~MixerAudio() override {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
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
  static int ToMixer(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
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
};
std::atomic<void (*)()> g_probe{nullptr};

void PostMix(void*, Uint8* stream, int length) {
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

void ArmMixerProbe(void (*onAudible)()) {
  static const bool installed = (Mix_SetPostMix(&PostMix, nullptr), true);
  (void)installed;
  g_probe.store(onAudible, std::memory_order_release);
}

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
  return std::make_unique<MixerAudio>();
}

}  // namespace engine
