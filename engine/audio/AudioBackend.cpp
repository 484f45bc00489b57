#include "engine/audio/AudioBackend.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioNative.h"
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
// reads the same as with a device. Keeps a record of every request.
class NullAudio final : public AudioBackend {
 public:
  NullAudio() = default;
  explicit NullAudio(std::unique_ptr<AudioSubsystemHold> hold) : hold_(std::move(hold)) {}
  bool IsNull() const override { return true; }

  AudioVoice Start(const AudioClip& clip, float, bool loop) override {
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
    return MakeVoice(slot, v.generation);
  }
  void Stop(AudioVoice voice) override {
    if (Voice* v = Find(voice)) v->stopped = true;
  }
  bool IsPlaying(AudioVoice voice) const override {
    const Voice* v = const_cast<NullAudio*>(this)->Find(voice);
    return v && Sounding(*v, Time::RealtimeSinceStartup());
  }
  void SetVolume(AudioVoice, float) override {}
  void Record(AudioEvent event) override {
    // Twice the kept number, then back to it: an hours-long headless soak stays flat.
    if (record_.size() >= 2 * kRecordKept)
      record_.erase(record_.begin(), record_.end() - static_cast<std::ptrdiff_t>(kRecordKept));
    record_.push_back(std::move(event));
  }

 private:
  struct Voice {
    uint32_t generation = 0;
    double start = 0;
    float length = 0;
    bool loop = false, stopped = true;
  };
  static bool Sounding(const Voice& v, double now) { return !v.stopped && (v.loop || now - v.start < v.length); }
  Voice* Find(AudioVoice voice) {
    const size_t slot = (voice & ((1u << kSlotBits) - 1));
    if (slot == 0 || slot > voices_.size()) return nullptr;
    Voice& v = voices_[slot - 1];
    return v.generation == voice >> kSlotBits ? &v : nullptr;
  }
  std::vector<Voice> voices_;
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
  if (!backend) backend = std::make_unique<NullAudio>(std::move(hold));
  return *engine.AddService(std::move(backend));
}

AudioBackend& AudioBackend::Current() {
  if (Engine* e = Engine::Current()) {
    if (auto* b = e->GetService<AudioBackend>()) return *b;
    return InstallAudio(*e);
  }
  static NullAudio detached;
  return detached;
}

const std::vector<AudioEvent>& AudioBackend::Recorded() { return Current().record_; }
void AudioBackend::ClearRecorded() { Current().record_.clear(); }

}  // namespace engine
