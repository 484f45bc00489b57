#include "engine/audio/AudioBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioNative.h"
#include "engine/audio/MixRecorder.h"
#include "engine/audio/NullMix.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

// Voices are slot + 1 in the low bits and a use count above, so a stale voice
// never reaches a slot that has been reused.
constexpr uint32_t kSlotBits = 10;
AudioVoice MakeVoice(size_t slot, uint32_t generation) {
  return (generation << kSlotBits) | static_cast<uint32_t>(slot + 1);
}

// Plays nothing; voices last their clip's length of real time, so IsPlaying
// reads the same as with a device. Keeps a record of every request, and what
// each voice is sent now. While a mix recording runs it mixes the voices the
// way the device does (NullMix) at the end of every frame.
class NullAudio final : public AudioBackend {
 public:
  NullAudio() = default;
  explicit NullAudio(std::unique_ptr<AudioSubsystemHold> hold) : hold_(std::move(hold)) {}
  ~NullAudio() override {
    if (recordsRun_) MixRecorder::Stop();
  }
  /// FLUMERUSH_MIX_WAV records the run here too, as it does on the device.
  void RecordRun() {
    const char* wav = std::getenv("FLUMERUSH_MIX_WAV");
    if (!wav || !*wav) return;
    MixRecorder::Start(wav);
    recordsRun_ = true;
  }
  bool IsNull() const override { return true; }

  AudioVoice Start(const AudioClip& clip, float volume, bool loop) override {
    const double now = Time::RealtimeSinceStartup();
    size_t slot = 0;
    while (slot < voices_.size() && Sounding(voices_[slot], now)) ++slot;
    if (slot == voices_.size()) {
      if (voices_.size() >= (1u << kSlotBits) - 1) return 0;
      voices_.emplace_back();
    }
    Voice& v = voices_[slot];
    v.generation = (v.generation + 1) & ((1u << (32 - kSlotBits)) - 1);
    if (v.generation == 0) v.generation = 1;
    v.start = now;
    v.length = clip.Length();
    v.loop = loop;
    v.stopped = false;
    v.level = {std::clamp(volume, 0.0f, 1.0f), 1};
    v.mix = NullMix::Voice{};
    v.mix.samples = clip.GetSamples();
    v.mix.channels = clip.Channels();
    v.mix.frequency = clip.Frequency();
    v.mix.loop = loop;
    return MakeVoice(slot, v.generation);
  }
  void Stop(AudioVoice voice) override {
    if (Voice* v = Find(voice)) v->stopped = true;
  }
  bool IsPlaying(AudioVoice voice) const override {
    const Voice* v = const_cast<NullAudio*>(this)->Find(voice);
    return v && Sounding(*v, Time::RealtimeSinceStartup());
  }
  void SetVolume(AudioVoice voice, float volume) override {
    if (Voice* v = Find(voice)) v->level.volume = std::clamp(volume, 0.0f, 1.0f);
  }
  void SetPitch(AudioVoice voice, float pitch) override {
    if (Voice* v = Find(voice); v && v->loop) v->level.pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
  }
  bool LevelOf(AudioVoice voice, VoiceLevel& level) const override {
    const Voice* v = const_cast<NullAudio*>(this)->Find(voice);
    if (!v || !Sounding(*v, Time::RealtimeSinceStartup())) return false;
    level = v->level;
    return true;
  }
  void Record(AudioEvent event) override {
    // Twice the kept number, then back to it: an hours-long headless soak stays flat.
    if (record_.size() >= 2 * kRecordKept)
      record_.erase(record_.begin(), record_.end() - static_cast<std::ptrdiff_t>(kRecordKept));
    record_.push_back(std::move(event));
  }

  void OnEndFrame() override {
    if (!MixRecorder::Recording()) return;
    const auto until = static_cast<int64_t>(std::llround(Time::RealtimeSinceStartup() * NullMix::kRate));
    if (mixed_ < 0 || until < mixed_) mixed_ = until;  // the recording starts here
    if (until == mixed_) return;
    std::vector<NullMix::Input> playing;
    for (Voice& v : voices_)
      if (!v.stopped && v.mix.samples) playing.push_back({&v.mix, v.level.volume, v.level.pitch});
    mix_.Render(playing, static_cast<size_t>(until - mixed_));
    mixed_ = until;
  }

 private:
  struct Voice {
    uint32_t generation = 0;
    double start = 0;
    float length = 0;
    bool loop = false, stopped = true;
    VoiceLevel level;
    NullMix::Voice mix;
  };
  static bool Sounding(const Voice& v, double now) { return !v.stopped && (v.loop || now - v.start < v.length); }
  Voice* Find(AudioVoice voice) {
    const size_t slot = (voice & ((1u << kSlotBits) - 1));
    if (slot == 0 || slot > voices_.size()) return nullptr;
    Voice& v = voices_[slot - 1];
    return v.generation == voice >> kSlotBits ? &v : nullptr;
  }
  std::vector<Voice> voices_;
  NullMix mix_;
  int64_t mixed_ = -1;  // output frames mixed so far, on the engine's real clock
  bool recordsRun_ = false;
  std::unique_ptr<AudioSubsystemHold> hold_;  // after a failed device open
};

}  // namespace

AudioBackend& InstallAudio(Engine& engine, AudioOutput output) {
  if (auto* existing = engine.GetService<AudioBackend>()) return *existing;
  std::unique_ptr<AudioBackend> backend;
  std::unique_ptr<AudioSubsystemHold> hold;
  const bool wantMixer = output == AudioOutput::Mixer || (output == AudioOutput::Auto && !engine.Config().headless);
  if (wantMixer) {
    std::string error;
    backend = OpenMixer(error, hold);
    if (!backend) Log::Warning("No sound: the audio device cannot be opened (" + error + "); playing silently");
  }
  if (!backend) {
    auto null = std::make_unique<NullAudio>(std::move(hold));
    null->RecordRun();
    backend = std::move(null);
  }
  return *engine.AddService(std::move(backend));
}

AudioBackend& AudioBackend::Current() {
  if (Engine* e = Engine::Current()) {
    if (auto* b = e->GetService<AudioBackend>()) return *b;
    return InstallAudio(*e);
  }
  return EngineLocal<NullAudio>();  // no engine: the stand-in store's silent mixer
}

void AudioBackend::NoteOneShot(AudioVoice voice) {
  if (!voice) return;
  std::erase_if(triggers_, [this](AudioVoice v) { return !IsPlaying(v); });
  triggers_.push_back(voice);
}

void AudioBackend::OnAnimate() {
  // Down fast enough that a hit's attack already sounds over less music, up slowly
  // so the music does not pump between hits.
  constexpr float kAttackSeconds = 0.04f, kReleaseSeconds = 0.6f;
  std::erase_if(triggers_, [this](AudioVoice v) { return !IsPlaying(v); });
  const float target = triggers_.empty() ? 1.0f : kDuckGain;
  const float dt = std::max(Time::UnscaledDeltaTime(), 0.0f);
  const float k = 1.0f - std::exp(-dt / (target < duck_ ? kAttackSeconds : kReleaseSeconds));
  duck_ += (target - duck_) * k;
  if (std::fabs(duck_ - target) < 0.002f) duck_ = target;
}

const std::vector<AudioEvent>& AudioBackend::Recorded() { return Current().record_; }
void AudioBackend::ClearRecorded() { Current().record_.clear(); }

}  // namespace engine
