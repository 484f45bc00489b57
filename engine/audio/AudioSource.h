#pragma once
// Plays clips from a scene object. Template:
//   { "type": "AudioSource", "clip": "Audio/SFX/WaterStream", "loop": true,
//     "mute": false, "volume": 1, "pitch": 1, "duck": false, "playOnAwake": false }
//
// Play() restarts the source's own clip from the beginning; PlayOneShot()
// layers a clip over whatever the source already plays, so simultaneous
// one-shots all sound. `mute` and `volume` apply to everything the source
// plays, also to voices already sounding (changes reach them within a frame,
// at once through SetMute/SetVolume). A muted source keeps playing silently.
// `pitch` is the rate of a looping play (1 as recorded; it follows changes like
// the volume); one-shots always play as recorded. A `duck` source (music)
// dips under the one-shots of every other source.
// Hiding or destroying the object stops its sounds.

#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioSource : public Component {
 public:
  AudioClipHandle clip;
  bool loop = false;
  bool mute = false;
  float volume = 1;  // 0..1
  float pitch = 1;   // rate of a looping play, 0.25..4
  bool duck = false;
  bool playOnAwake = true;

  /// Plays `clip` from its start (stopping the previous play, not the one-shots).
  void Play();
  /// Plays `oneShot` once over everything else, at `volumeScale` times the volume.
  void PlayOneShot(const AudioClipHandle& oneShot, float volumeScale = 1);
  /// Stops the play and the one-shots.
  void Stop();
  /// True while the play (or a one-shot) sounds.
  bool IsPlaying() const;
  void SetMute(bool muted);
  void SetVolume(float v);
  void SetPitch(float p);
  /// The voice of the play (0 when none): for reading what the output was sent.
  AudioVoice Voice() const { return main_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Apply();
  float Level(float scale = 1) const;

  AudioVoice main_ = 0;
  AudioClipHandle playing_;  // the play's clip, alive while a looping voice reads it
  std::vector<std::pair<AudioVoice, float>> shots_;  // voice, volume scale
  float Rate() const;

  bool appliedMute_ = false;
  float appliedVolume_ = 1, appliedPitch_ = 1, appliedDuck_ = 1;
};

}  // namespace engine
