// A clip's bytes as the decoder of FLUME_FUZZ_OGG (Ogg Vorbis) or WAV sees them.
#include "FuzzEngine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioNative.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SharedEngine();
  std::string error;
  auto clip = engine::DecodeClip(fuzz::Text(data, size), "Fuzz", FLUME_FUZZ_OGG, false, error);
  if (!clip && error.empty()) std::abort();  // a refusal always says why
  // Without a mixer a clip is read from its headers: the full decode (what a mix
  // recording and a file without a length use) gets the bytes too.
  if (FLUME_FUZZ_OGG) {
    int channels = 0, frequency = 0;
    std::vector<int16_t> samples;
    engine::DecodeVorbis(fuzz::Text(data, size), channels, frequency, samples);
  }
  return 0;
}
