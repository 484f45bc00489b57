// The OGG decoder used to check clips when no mixer is open (the mixer decodes
// its own copy). Kept in its own file: the decoder is third-party C code.
#include <cstdlib>
#include <string>

#include "engine/audio/AudioNative.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_NO_STDIO
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop
#undef L
#undef C
#undef R

namespace engine {

bool ProbeVorbis(const std::string& bytes, int& channels, int& frequency, size_t& frames) {
  short* samples = nullptr;
  const int n = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                         static_cast<int>(bytes.size()), &channels, &frequency, &samples);
  std::free(samples);
  if (n <= 0 || channels <= 0) return false;
  frames = static_cast<size_t>(n);
  return true;
}

}  // namespace engine
