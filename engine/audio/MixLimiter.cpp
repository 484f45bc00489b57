#include "engine/audio/MixLimiter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {
constexpr float kReleaseSeconds = 0.15f;  // slow enough not to pump on a clip's own waveform
constexpr float kFull = 32767.0f;
}  // namespace

MixLimiter::MixLimiter(int sampleRate)
    : release_(1.0f - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(std::max(sampleRate, 1))))) {}

void MixLimiter::Process(int16_t* samples, size_t frames, int channels) {
  constexpr float makeup = 1.0f / kVoiceGain;
  const float ceiling = kCeiling * kFull;
  for (size_t f = 0; f < frames; ++f) {
    int16_t* frame = samples + f * static_cast<size_t>(channels);
    int peak = 0;
    for (int c = 0; c < channels; ++c) peak = std::max(peak, std::abs(static_cast<int>(frame[c])));
    // Instant attack: the frame that would pass the ceiling is turned down before it is written.
    const float loud = static_cast<float>(peak) * makeup;
    if (loud * gain_ > ceiling) gain_ = ceiling / loud;
    const float g = makeup * gain_;
    for (int c = 0; c < channels; ++c) frame[c] = static_cast<int16_t>(std::lround(static_cast<float>(frame[c]) * g));
    gain_ += (1.0f - gain_) * release_;
  }
}

}  // namespace engine
