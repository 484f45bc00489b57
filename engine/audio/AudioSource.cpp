/*
 * Turns an object's sound settings into voices on the current audio backend. Play keeps one main
 * voice, while PlayOneShot adds voices to a list, each with its own scale. The public fields can
 * be written directly, so Update runs Apply, which compares them with the values last sent and
 * passes on only changes; the setters run it at once.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// The clamp comes before the dip, so an oversized volume still ducks: volume 2 at a duck level of
// 0.5 gives 0.5, not 1. A non-finite volume counts as 1.
float AudioSource::Level(float scale) const {
  if (mute) return 0;
  const float v = std::isfinite(volume) ? volume : 1.0f;
  const float dip = duck ? AudioBackend::Current().DuckLevel() : 1.0f;
  return std::clamp(v * scale, 0.0f, 1.0f) * dip;
}

float AudioSource::Rate() const {
  return std::isfinite(pitch) ? std::clamp(pitch, AudioBackend::kMinPitch, AudioBackend::kMaxPitch) : 1.0f;
}

void AudioSource::Play() {
  AudioBackend& out = AudioBackend::Current();
  if (main_) out.Stop(main_);
  main_ = 0;
  playing_.reset();
  // With main_ already 0, this updates only the one-shots and marks the current settings as
  // applied; the new voice gets its level from Start.
  Apply();
  if (!clip) return;
  out.Record({clip->Name(), GetObject().name, AudioEventKind::Play, mute, loop, volume, Rate()});
  main_ = out.Start(*clip, Level(), loop);
  playing_ = main_ ? clip : nullptr;
  // Start takes no pitch and Apply has already marked it as applied, so without this call the loop
  // would miss it until the next change.
  if (main_ && loop) out.SetPitch(main_, Rate());
}

void AudioSource::PlayOneShot(const AudioClipHandle& oneShot, float volumeScale) {
  if (!oneShot) return;
  AudioBackend& out = AudioBackend::Current();
  Apply();
  // Finished voices are dropped here, so the list stays as long as the overlap.
  std::erase_if(shots_, [&](const auto& s) { return !out.IsPlaying(s.first); });
  out.Record({oneShot->Name(), GetObject().name, AudioEventKind::OneShot, mute, false, volume * volumeScale});
  if (const AudioVoice v = out.Start(*oneShot, Level(volumeScale), false)) {
    shots_.emplace_back(v, volumeScale);
    // A ducking source does not report its own one-shots, so they do not make it dip.
    if (!duck) out.NoteOneShot(v);
  }
}

void AudioSource::Stop() {
  AudioBackend& out = AudioBackend::Current();
  // Ended voices keep their handles here, so this may record a stop after the sound has finished;
  // a second Stop records nothing.
  if (main_ || !shots_.empty()) out.Record({"", GetObject().name, AudioEventKind::Stop, mute, false, volume});
  if (main_) out.Stop(main_);
  for (const auto& s : shots_) out.Stop(s.first);
  main_ = 0;
  playing_.reset();
  shots_.clear();
}

bool AudioSource::IsPlaying() const {
  const AudioBackend& out = AudioBackend::Current();
  if (main_ && out.IsPlaying(main_)) return true;
  return std::any_of(shots_.begin(), shots_.end(), [&](const auto& s) { return out.IsPlaying(s.first); });
}

void AudioSource::SetMute(bool muted) {
  mute = muted;
  Apply();
}

void AudioSource::SetVolume(float v) {
  volume = v;
  Apply();
}

void AudioSource::SetPitch(float p) {
  pitch = p;
  Apply();
}

void AudioSource::Apply() {
  AudioBackend& out = AudioBackend::Current();
  const float dip = duck ? out.DuckLevel() : 1.0f;
  if (main_ && loop && pitch != appliedPitch_) out.SetPitch(main_, Rate());
  appliedPitch_ = pitch;
  // The dip is compared too, because the backend's duck level can move while the fields stay the
  // same.
  if (mute == appliedMute_ && volume == appliedVolume_ && dip == appliedDuck_) return;
  appliedMute_ = mute;
  appliedVolume_ = volume;
  appliedDuck_ = dip;
  if (main_) out.SetVolume(main_, Level());
  for (const auto& s : shots_) out.SetVolume(s.first, Level(s.second));
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() { Apply(); }

void RegisterAudioComponents() {
  ComponentRegistry::Instance()
      .Register<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("loop", &AudioSource::loop)
      .Field("mute", &AudioSource::mute)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("duck", &AudioSource::duck)
      .Field("playOnAwake", &AudioSource::playOnAwake);
}

}  // namespace engine
