#pragma once
// Voices summed the way the audio device sums them, in software. Two users:
//  - the mixer's looping voices, which play at a rate that can change: the
//    mixer hands each buffer to RenderLoop;
//  - the null output's mix recording: NullMix renders every voice into the
//    recording, through the master limiter, as the device would.
// A voice enters the sum at its mixer volume (MixLimiter::kVoiceGain of full
// scale at volume 1, in the mixer's 1/128 steps), added with saturation.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/MixLimiter.h"

namespace engine {

/// Where a looping voice is in its clip, and the rate and volume it had at the end of the last buffer.
struct LoopCursor {
  double position = 0;  // in the clip's frames
  float rate = -1, volume = -1;  // -1: not rendered yet, start at the new values
};

/// Writes `outFrames` frames of a looping clip (interleaved, `channels` of them)
/// into `out` (`outChannels`), reading at `rate` (clip frames per output frame)
/// with linear interpolation, at `volume` (0..1); rate and volume glide from the
/// cursor's values to these over the buffer, so changes do not click.
void RenderLoop(const int16_t* clip, size_t clipFrames, int channels, LoopCursor& cursor, float rate, float volume,
                int16_t* out, size_t outFrames, int outChannels);

class NullMix {
 public:
  static constexpr int kRate = 44100, kChannels = 2;

  struct Voice {
    std::shared_ptr<const std::vector<int16_t>> samples;
    int channels = 1, frequency = kRate;
    bool loop = false;
    LoopCursor cursor;
    size_t played = 0;  // one-shots: frames played
  };
  struct Input {
    Voice* voice;
    float volume, pitch;
  };

  /// Mixes `frames` frames of `voices` and appends them to the running mix recording.
  void Render(const std::vector<Input>& voices, size_t frames);

 private:
  MixLimiter limiter_{kRate};
  std::vector<int16_t> sum_, voice_;
};

}  // namespace engine
