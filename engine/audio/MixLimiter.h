#pragma once
// The master stage of the mix. Every voice enters the device's sum at
// kVoiceGain, so up to 1 / kVoiceGain voices at full scale add up without
// saturating; this stage then brings the sum back up by the same amount and
// holds its peaks at kCeiling. A lone sound plays at its own level; sounds that
// play together (the landing's three clips over the music) are turned down for
// a moment instead of clipping. Runs on the audio thread; no allocation.

#include <cstddef>
#include <cstdint>

namespace engine {

class MixLimiter {
 public:
  /// Level at which each voice is summed: four full-scale voices fit.
  static constexpr float kVoiceGain = 0.25f;
  /// Highest output sample, as a fraction of full scale (-0.6 dBFS).
  static constexpr float kCeiling = 0.93f;

  explicit MixLimiter(int sampleRate = 44100);
  /// Restores the level and limits peaks, in place, on interleaved 16-bit frames.
  void Process(int16_t* samples, size_t frames, int channels);
  /// The current gain reduction (1 = none); for tests.
  float Gain() const { return gain_; }

 private:
  float gain_ = 1;
  float release_ = 0;  // per-frame step back towards no reduction
};

}  // namespace engine
