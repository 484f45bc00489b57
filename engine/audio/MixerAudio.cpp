// The audio device through SDL_mixer: every voice is a mixer channel, so
// one-shots layer freely. SDL_mixer plays a chunk only at its own rate, so a
// looping voice plays a silent looping chunk on its channel and an effect on
// that channel writes the clip into it, read at the voice's rate (RenderLoop):
// the loop changes pitch and volume smoothly, sample-exactly round its seam.
// Voices are summed with headroom and the master limiter restores the level
// (MixLimiter), so sounds that play together never clip. An OGG clip (the
// music, the ride's loops) is decoded as it plays, by the same kind of voice
// reading a stream (StreamedVoice), one-shots included.
#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioNative.h"
#include "engine/audio/MixLimiter.h"
#include "engine/audio/MixerLibraryInternal.h"
#include "engine/audio/MixRecorder.h"
#include "engine/audio/NullMix.h"
#include "engine/audio/StreamedVoice.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
constexpr int kStartChannels = 32;
constexpr int kMostChannels = 256;
constexpr uint32_t kChannelBits = 10;

// A rendered voice's state, shared with the audio thread: the main thread sets
// the targets, the channel's effect renders towards them. It reads a decoded
// clip (`samples`) or a stream; the main thread replaces the stream only while
// the channel is halted.
struct LoopVoice {
  const int16_t* samples = nullptr;
  size_t frames = 0;
  int channels = 2;
  std::unique_ptr<StreamedVoice> stream;
  float baseRate = 1;  // a stream's file frames per device frame at pitch 1
  std::atomic<float> rate{1}, volume{0};
  LoopCursor cursor;  // audio thread only
};

void RenderLoopEffect(int, void* out, int length, void* user) {
  auto* v = static_cast<LoopVoice*>(user);
  const size_t frames = static_cast<size_t>(length) / sizeof(int16_t) / static_cast<size_t>(v->channels);
  const float rate = v->rate.load(std::memory_order_relaxed), volume = v->volume.load(std::memory_order_relaxed);
  if (v->stream)
    v->stream->Render(v->cursor, rate, volume, static_cast<int16_t*>(out), frames, v->channels);
  else
    RenderLoop(v->samples, v->frames, v->channels, v->cursor, rate, volume, static_cast<int16_t*>(out), frames,
               v->channels);
}

class MixerAudio;
MixerAudio* g_mixer = nullptr;  // the open mixer, for clips that go while a loop reads them

class MixerAudio final : public AudioBackend {
 public:
  MixerAudio(const MixerLibrary& mix, bool recordRun, int channels, int rate)
      : recordRun_(recordRun), channels_(channels), rate_(rate), mix_(mix) {
    silence_.assign(1024 * static_cast<size_t>(channels), 0);
    silentChunk_ = mix_.QuickLoad_RAW(reinterpret_cast<Uint8*>(silence_.data()),
                                      static_cast<Uint32>(silence_.size() * sizeof(int16_t)));
    Grow(kStartChannels);
    g_mixer = this;
  }
  ~MixerAudio() override {
    if (g_mixer == this) g_mixer = nullptr;
    mix_.HaltChannel(-1);
    if (silentChunk_) mix_.FreeChunk(silentChunk_);
    mix_.CloseAudio();
    if (recordRun_) MixRecorder::Stop();
    mix_.Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool IsNull() const override { return false; }

  AudioVoice Start(const AudioClip& clip, float volume, bool loop) override {
    auto* native = clip.GetNative();
    if (!native || (!native->chunk && !native->ogg)) {
      Log::Warning("Audio clip \"" + clip.Path() + "\" was loaded before the audio device opened; it stays silent");
      return 0;
    }
    int ch = FreeChannel();
    if (ch < 0) return 0;
    if (native->ogg) {
      if (!silentChunk_) return 0;
      auto stream = VorbisStream::Open(native->ogg);
      if (!stream) {
        Log::Warning("Audio clip \"" + clip.Path() + "\" cannot be decoded; it stays silent");
        return 0;
      }
      LoopVoice& v = *loops_[static_cast<size_t>(ch)];
      v.baseRate = static_cast<float>(stream->Frequency()) / static_cast<float>(rate_);
      v.stream = std::make_unique<StreamedVoice>(std::move(stream), loop);
      return StartRendered(ch, volume, loop);
    }
    auto* chunk = static_cast<Mix_Chunk*>(native->chunk);
    if (loop && silentChunk_) {
      LoopVoice& v = *loops_[static_cast<size_t>(ch)];
      v.samples = reinterpret_cast<const int16_t*>(chunk->abuf);
      v.frames = chunk->alen / sizeof(int16_t) / static_cast<size_t>(channels_);
      v.stream.reset();
      v.baseRate = 1;  // the mixer converted the clip to the device's rate
      return StartRendered(ch, volume, true);
    }
    rendered_[static_cast<size_t>(ch)] = looping_[static_cast<size_t>(ch)] = false;
    // The volume is set before the channel starts so no sample sounds louder than asked.
    mix_.Volume(ch, ToMixer(volume));
    if (mix_.PlayChannelTimed(ch, chunk, 0, -1) < 0) return 0;
    return NewVoice(ch);
  }
  // Starts the channel's effect voice (set up by the caller) on the silent loop.
  AudioVoice StartRendered(int ch, float volume, bool loop) {
    LoopVoice& v = *loops_[static_cast<size_t>(ch)];
    v.channels = channels_;
    v.rate.store(v.baseRate);
    v.volume.store(std::clamp(volume, 0.0f, 1.0f));
    v.cursor = {};
    mix_.Volume(ch, ToMixer(1));  // the effect applies the voice's own volume
    // Should the device take a buffer between these two calls, that buffer is silence.
    const bool ok = mix_.PlayChannelTimed(ch, silentChunk_, -1, -1) >= 0 &&
                    mix_.RegisterEffect(ch, &RenderLoopEffect, nullptr, &v);
    if (!ok) {
      Halt(ch);
      return 0;
    }
    rendered_[static_cast<size_t>(ch)] = true;
    looping_[static_cast<size_t>(ch)] = loop;
    return NewVoice(ch);
  }
  /// Halts the loops that read `samples`: their clip is going. A loop plays the
  /// silent chunk, so freeing the clip's own chunk would not stop it.
  void HaltReadersOf(const int16_t* samples) {
    for (size_t ch = 0; ch < loops_.size(); ++ch)
      if (rendered_[ch] && !loops_[ch]->stream && loops_[ch]->samples == samples) Halt(static_cast<int>(ch));
  }
  AudioVoice NewVoice(int ch) {
    uint32_t& g = generations_[ch];
    g = (g + 1) & ((1u << (32 - kChannelBits)) - 1);
    if (g == 0) g = 1;
    return (g << kChannelBits) | static_cast<uint32_t>(ch + 1);
  }
  void Stop(AudioVoice voice) override {
    if (const int ch = Channel(voice); ch >= 0) Halt(ch);
  }
  bool IsPlaying(AudioVoice voice) const override {
    const int ch = Channel(voice);
    return ch >= 0 && Sounding(ch);
  }
  void SetVolume(AudioVoice voice, float volume) override {
    const int ch = Channel(voice);
    if (ch < 0) return;
    if (rendered_[static_cast<size_t>(ch)])
      loops_[static_cast<size_t>(ch)]->volume.store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
    else
      mix_.Volume(ch, ToMixer(volume));
  }
  void SetPitch(AudioVoice voice, float pitch) override {
    const int ch = Channel(voice);
    if (ch < 0 || !looping_[static_cast<size_t>(ch)]) return;
    LoopVoice& v = *loops_[static_cast<size_t>(ch)];
    v.rate.store(std::clamp(pitch, kMinPitch, kMaxPitch) * v.baseRate, std::memory_order_relaxed);
  }

 private:
  static int ToMixer(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MixLimiter::kVoiceGain * MIX_MAX_VOLUME));
  }
  // A stream voice past its end still holds its channel with the silent loop.
  bool Sounding(int ch) const {
    const LoopVoice& v = *loops_[static_cast<size_t>(ch)];
    return mix_.Playing(ch) && !(rendered_[static_cast<size_t>(ch)] && v.stream && v.stream->Finished());
  }
  // Halting takes the mixer's lock and removes the effect, so the stream can go with it.
  void Halt(int ch) {
    mix_.HaltChannel(ch);
    loops_[static_cast<size_t>(ch)]->stream.reset();
  }
  void Grow(int n) {
    mix_.AllocateChannels(n);
    generations_.resize(static_cast<size_t>(n), 0);
    looping_.resize(static_cast<size_t>(n), false);
    rendered_.resize(static_cast<size_t>(n), false);
    while (loops_.size() < static_cast<size_t>(n)) loops_.push_back(std::make_unique<LoopVoice>());
  }
  int FreeChannel() {
    const int n = static_cast<int>(generations_.size());
    for (int ch = 0; ch < n; ++ch)
      if (!Sounding(ch)) {
        Halt(ch);
        return ch;
      }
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
  std::vector<bool> looping_;   // the channel's voice loops: its rate follows the pitch
  std::vector<bool> rendered_;  // the channel's effect renders the voice (a loop or a stream)
  std::vector<std::unique_ptr<LoopVoice>> loops_;  // per channel; the effect holds the address
  bool recordRun_ = false;
  int channels_ = 2, rate_ = 44100;
  std::vector<int16_t> silence_;
  Mix_Chunk* silentChunk_ = nullptr;
  const MixerLibrary& mix_;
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

void ForgetChunk(void* chunk) {
  if (g_mixer && chunk) g_mixer->HaltReadersOf(reinterpret_cast<const int16_t*>(static_cast<Mix_Chunk*>(chunk)->abuf));
}

void ArmMixerProbe(void (*onAudible)()) { g_probe.store(onAudible, std::memory_order_release); }

AudioSubsystemHold::~AudioSubsystemHold() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }

std::unique_ptr<AudioBackend> OpenMixer(std::string& error, std::unique_ptr<AudioSubsystemHold>& hold) {
  const MixerLibrary* mix = MixerLibrary::Load(error);
  if (!mix) return nullptr;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
    error = SDL_GetError();
    return nullptr;
  }
  mix->Init(MIX_INIT_OGG);
  // 44.1 kHz stereo, the clips' own rate; a 1024-frame buffer (23 ms) keeps
  // latency low without underruns on phones.
  if (mix->OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) < 0) {
    error = Mix_GetError();
    mix->Quit();
    hold = std::make_unique<AudioSubsystemHold>();
    return nullptr;
  }
  // The format is fixed (16-bit); the rate and channel count are what the device took.
  static Output output;
  // The device may already be pulling buffers: detach the stage (under the
  // mixer's lock) before its state changes, then attach it again.
  mix->SetPostMix(nullptr, nullptr);
  Uint16 format = 0;
  mix->QuerySpec(&output.rate, &format, &output.channels);
  output.channels = std::max(output.channels, 1);
  output.limiter = MixLimiter(output.rate);
  mix->SetPostMix(&PostMix, &output);
  const char* wav = std::getenv("FLUMERUSH_MIX_WAV");
  const bool recordRun = wav && *wav;
  if (recordRun) MixRecorder::Start(wav);
  return std::make_unique<MixerAudio>(*mix, recordRun, output.channels, output.rate);
}

}  // namespace engine
