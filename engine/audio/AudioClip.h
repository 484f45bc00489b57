#pragma once
// A loaded sound: a WAV (or OGG) file from the resource store, shared by every
// source that plays it. With the audio device open a WAV file is decoded once;
// an OGG file (the music) stays compressed and its voices decode it as they play. Loaded through Audio::LoadClip; in
// templates a clip field is the clip's store path ("clip": "Audio/SFX/Hit").

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/FieldCodec.h"

namespace engine {

class AudioClip {
 public:
  /// The audio device's own copy of the samples (absent without a device).
  struct Native;

  AudioClip(std::string path, int channels, int frequency, size_t frames, std::unique_ptr<Native> native);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  /// The last part of the store path: "Hit" for "Audio/SFX/Hit".
  const std::string& Name() const { return name_; }
  const std::string& Path() const { return path_; }
  /// The file's channels and rate; with a mixer open, those of the mixer's copy of a WAV clip.
  int Channels() const { return channels_; }
  int Frequency() const { return frequency_; }
  size_t SampleFrames() const { return frames_; }
  /// Seconds.
  float Length() const { return frequency_ > 0 ? static_cast<float>(frames_) / frequency_ : 0.0f; }
  Native* GetNative() const { return native_.get(); }
  /// Interleaved 16-bit samples at the clip's own rate, kept only for the null
  /// output's mix recording (nullptr otherwise).
  using Samples = std::shared_ptr<const std::vector<int16_t>>;
  const Samples& GetSamples() const { return samples_; }
  void KeepSamples(Samples samples) { samples_ = std::move(samples); }

 private:
  std::string path_, name_;
  int channels_ = 0, frequency_ = 0;
  size_t frames_ = 0;
  std::unique_ptr<Native> native_;
  Samples samples_;
};

using AudioClipHandle = std::shared_ptr<const AudioClip>;

/// A clip field: the store path, loaded when the template is instantiated
/// (a missing clip leaves the field empty, with the loader's warning).
template <>
struct FieldCodec<AudioClipHandle> {
  static std::string Check(const Json& j);
  static void Read(const Json& j, AudioClipHandle& v, FieldContext& ctx);
  static void Write(const AudioClipHandle& v, Json& out);
};

}  // namespace engine
