#pragma once
// The sound output, as an engine service. Two kinds:
//  - the mixer: SDL_mixer on the audio device, one channel per playing voice,
//    so one-shots layer over each other and over looping music;
//  - the null output, for --headless runs and tests, or when no device can be
//    opened (one warning): nothing is heard, but every request is recorded
//    (Recorded()) and voices "play" for their clip's length of real time.
//    While a mix recording runs (MixRecorder), it also mixes what would be
//    heard on the engine's clock, so a headless run leaves the same recording
//    the device would, frame for frame of game time.
// A looping voice can change its rate (pitch) as it plays. The music can be
// ducked: sources marked so dip to DuckLevel() while a one-shot of any other
// source sounds, and come back up slowly after it.
// Sources (AudioSource) talk to it through voices; game code does not.
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/loop/Service.h"

namespace engine {

class AudioClip;
class Engine;

enum class AudioEventKind { Play, OneShot, Stop };

/// One recorded request.
struct AudioEvent {
  std::string clip;    // clip name ("Hit"), "" for a stop
  std::string source;  // name of the source's scene object
  AudioEventKind kind = AudioEventKind::Play;
  bool muted = false;  // the source was muted: the voice runs silent
  bool loop = false;
  float volume = 1;
  float pitch = 1;
};

/// What a voice is sent to the output now: its volume (after mute and ducking)
/// and its rate.
struct VoiceLevel {
  float volume = 0;
  float pitch = 1;
};

/// A playing sound; 0 is none.
using AudioVoice = uint32_t;

class AudioBackend : public Service {
 public:
  /// The running engine's output (installed on first use if missing).
  static AudioBackend& Current();
  /// What the current output recorded, in request order (empty for the mixer). A
  /// long run keeps only its latest requests: at least kRecordKept of them.
  static const std::vector<AudioEvent>& Recorded();
  static constexpr size_t kRecordKept = 4096;
  static void ClearRecorded();

  /// True for the null output.
  virtual bool IsNull() const = 0;
  /// Starts `clip` at `volume` (0..1; 0 while muted). Returns 0 if it cannot play.
  virtual AudioVoice Start(const AudioClip& clip, float volume, bool loop) = 0;
  virtual void Stop(AudioVoice voice) = 0;
  virtual bool IsPlaying(AudioVoice voice) const = 0;
  virtual void SetVolume(AudioVoice voice, float volume) = 0;
  /// The rate of a looping voice (1 = as recorded, kMinPitch..kMaxPitch); other voices keep theirs.
  virtual void SetPitch(AudioVoice voice, float pitch) = 0;
  /// What the null output sends the voice now (nothing for the mixer or a finished voice).
  virtual bool LevelOf(AudioVoice voice, VoiceLevel& level) const { return false; }

  /// Notes a request in the record (the null output keeps it; the mixer does not).
  virtual void Record(AudioEvent event) {}

  static constexpr float kMinPitch = 0.25f, kMaxPitch = 4.0f;
  /// Ducked sources sit at this level while a one-shot sounds (-8 dB).
  static constexpr float kDuckGain = 0.4f;
  /// A one-shot of a source that is not ducked starts the dip.
  void NoteOneShot(AudioVoice voice);
  /// The gain of ducked sources now (kDuckGain..1).
  float DuckLevel() const { return duck_; }
  /// Moves the dip towards its target over real time.
  void OnAnimate() override;

 protected:
  std::vector<AudioEvent> record_;

 private:
  std::vector<AudioVoice> triggers_;  // one-shots that hold the dip, dropped when done
  float duck_ = 1;
};

enum class AudioOutput {
  Auto,   // the null output when headless, else the mixer (the null one if the device fails)
  Mixer,  // the mixer even when headless (the null one if the device fails)
  Null,
};

/// Adds the sound output to `engine` (once; a later call returns the existing one).
AudioBackend& InstallAudio(Engine& engine, AudioOutput output = AudioOutput::Auto);
/// Registers "AudioSource" with the component registry (idempotent).
void RegisterAudioComponents();

}  // namespace engine
