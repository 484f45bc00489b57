#pragma once
// A recording of what the audio device plays: the mixer's output after the
// master limiter, sample for sample, for checking the mix by ear or in a test.
// Setting the environment variable FLUMERUSH_MIX_WAV to a file path before the
// mixer opens records the whole run into that file (written when the mixer
// closes). Without a device the null output mixes the run itself, on the
// engine's clock, from the samples of the clips loaded while a recording runs
// (start it before the clips load). Recording keeps at most ten minutes. The
// device thread appends; these calls may come from any thread.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct MixRecording {
  int channels = 0;
  int rate = 0;
  std::vector<int16_t> samples;  // interleaved
};

class MixRecorder {
 public:
  /// Starts a fresh recording; `wavPath` (may be empty) receives it on Stop or when the mixer closes.
  static void Start(std::string wavPath = "");
  /// Ends the recording, writes its file if one was named, and returns it.
  static MixRecording Stop();
  static bool Recording();

  /// Called by the mixer on the device thread with each buffer it outputs.
  static void Append(const int16_t* samples, size_t count, int channels, int rate);
};

/// Writes interleaved 16-bit samples as a PCM WAV file; false when it cannot.
bool WriteWav(const std::string& path, const MixRecording& recording);

}  // namespace engine
