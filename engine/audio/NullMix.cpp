/*
 * Mixes 16-bit voices in software. NullMix::Render zeroes a sum, adds each voice in input order,
 * then limits the finished sum and appends it to the recording. Loops are resampled by RenderLoop,
 * while one-shots are copied frame by frame. Playback progress lives in the caller's voices, so
 * each call goes on where the last one stopped.
 */
#include "engine/audio/NullMix.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/MixRecorder.h"

namespace engine {

namespace {
int MixerVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MixLimiter::kVoiceGain * 128));
}
// The device's sum: the voice at its mixer volume, added with saturation.
void AddVoice(int16_t* sum, const int16_t* voice, size_t count, int volume) {
  // Saturating at each voice makes the order count: 30000 + 10000 stops at 32767, and a following
  // -10000 gives 22767, not 30000.
  for (size_t i = 0; i < count; ++i)
    sum[i] = static_cast<int16_t>(std::clamp(sum[i] + voice[i] * volume / 128, -32768, 32767));
}
}  // namespace

void RenderLoop(const int16_t* clip, size_t clipFrames, int channels, LoopCursor& c, float rate, float volume,
                int16_t* out, size_t outFrames, int outChannels) {
  if (!clip || clipFrames == 0 || channels <= 0) {
    std::fill(out, out + outFrames * static_cast<size_t>(outChannels), int16_t{0});
    return;
  }
  // A fresh cursor takes the target values, so both steps are 0 and nothing glides up from -1.
  if (c.rate < 0) c.rate = rate;
  if (c.volume < 0) c.volume = volume;
  const auto length = static_cast<double>(clipFrames);
  const float rateStep = (rate - c.rate) / static_cast<float>(outFrames);
  const float volumeStep = (volume - c.volume) / static_cast<float>(outFrames);
  for (size_t f = 0; f < outFrames; ++f) {
    // Counting from f + 1 lands the last frame on the target: 1 to 2 over four frames reads 1.25,
    // 1.5, 1.75, 2.
    const float r = c.rate + rateStep * static_cast<float>(f + 1);
    const float v = c.volume + volumeStep * static_cast<float>(f + 1);
    const auto i0 = static_cast<size_t>(c.position);
    const size_t i1 = i0 + 1 < clipFrames ? i0 + 1 : 0;  // across the seam, the loop's start follows its end
    const float t = static_cast<float>(c.position - static_cast<double>(i0));
    for (int o = 0; o < outChannels; ++o) {
      // A mono clip feeds every output channel; clip channels beyond the output's are dropped.
      const int ch = std::min(o, channels - 1);
      const float a = clip[i0 * static_cast<size_t>(channels) + static_cast<size_t>(ch)];
      const float b = clip[i1 * static_cast<size_t>(channels) + static_cast<size_t>(ch)];
      out[f * static_cast<size_t>(outChannels) + static_cast<size_t>(o)] =
          static_cast<int16_t>(std::lround(std::clamp((a + (b - a) * t) * v, -32768.0f, 32767.0f)));
    }
    c.position += r;
    // fmod, since one step can pass a short clip more than once: 34.5 in 10 frames becomes 4.5.
    // This keeps i0 inside the clip.
    if (c.position >= length) c.position = std::fmod(c.position, length);
  }
  c.rate = rate;
  c.volume = volume;
}

void NullMix::Render(const std::vector<Input>& voices, size_t frames) {
  const size_t count = frames * kChannels;
  sum_.assign(count, 0);
  voice_.resize(count);
  for (const Input& in : voices) {
    Voice& v = *in.voice;
    const auto& s = *v.samples;
    const size_t clipFrames = s.size() / static_cast<size_t>(std::max(v.channels, 1));
    if (v.loop) {
      // As the mixer plays a loop: rendered at full voice, then summed at the voice gain.
      const float rate = in.pitch * static_cast<float>(v.frequency) / kRate;
      // The voice's volume is applied here, where it can glide, so the sum below adds only the
      // fixed gain.
      RenderLoop(s.data(), clipFrames, v.channels, v.cursor, rate, in.volume, voice_.data(), frames, kChannels);
      AddVoice(sum_.data(), voice_.data(), count, MixerVolume(1));
      continue;
    }
    // One-shots play as recorded (the game's clips are at the output's rate).
    const size_t n = std::min(frames, clipFrames - std::min(v.played, clipFrames));
    // With 900 of 1000 frames played and 256 asked for, n is 100; once the clip is over it is 0.
    for (size_t f = 0; f < n; ++f)
      for (int o = 0; o < kChannels; ++o)
        voice_[f * kChannels + static_cast<size_t>(o)] =
            s[(v.played + f) * static_cast<size_t>(v.channels) + static_cast<size_t>(std::min(o, v.channels - 1))];
    // Only n frames are added: past them voice_ may still hold an earlier voice's samples.
    AddVoice(sum_.data(), voice_.data(), n * kChannels, MixerVolume(in.volume));
    v.played += n;
  }
  // Runs even with no voices, so silent stretches take up their time in the recording.
  limiter_.Process(sum_.data(), frames, kChannels);
  MixRecorder::Append(sum_.data(), count, kChannels, kRate);
}

}  // namespace engine
