#pragma once
// What a plain WAV file says about itself, read straight from its 44-byte
// header: 16-bit PCM, one "fmt " chunk of 16 bytes, then the "data" chunk
// running to the end of the file, every size exact (what the game's sound
// generator writes). For such a file SDL's own decoder reaches the same
// figures whatever its WAV hints say; anything else is left to that decoder,
// so that it judges every other file, with its own message, as before.

#include <cstddef>
#include <string>

namespace engine {

struct PlainWavInfo {
  int channels = 0;
  int frequency = 0;
  size_t frames = 0;
};

/// Reads a plain 16-bit PCM WAV file's header; false for any other file
/// (another layout or encoding, a size that does not add up, a torn block).
bool ReadPlainWavHeader(const std::string& bytes, PlainWavInfo& info);

}  // namespace engine
