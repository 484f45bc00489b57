/*
 * Gives tests the samples to compare loaded clips with, without going through Audio::LoadClip.
 * CommittedClip picks the file, and ReadClipFile parses or decodes it by extension. Failure shows
 * as zero channels, for which Frames gives 0.
 */
#pragma once
// The samples of a committed sound under resources/Audio/SFX, read the way the
// game finds it: NAME.wav (16-bit PCM), else NAME.ogg (decoded).

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioNative.h"

namespace testsupport {

struct ClipPcm {
  int channels = 0;              // 0 when the file is missing or unreadable
  std::vector<int16_t> samples;  // interleaved
  size_t Frames() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
};

inline std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Expects the plain layout, with samples from byte 44 to the end: a 48-byte file gives two.
inline ClipPcm ParseWav(const std::string& b) {
  ClipPcm pcm;
  if (b.size() < 44 || b.compare(0, 4, "RIFF") || b.compare(8, 4, "WAVE")) return pcm;
  pcm.channels = static_cast<uint8_t>(b[22]);
  pcm.samples.resize((b.size() - 44) / 2);
  // Low byte first. The unsigned casts stop a low byte of 0x80 or more from spreading its sign
  // over the high one: 0x80, 0x01 gives 384.
  for (size_t i = 0; i < pcm.samples.size(); ++i)
    pcm.samples[i] = static_cast<int16_t>(static_cast<uint8_t>(b[44 + 2 * i]) | (static_cast<uint8_t>(b[45 + 2 * i]) << 8));
  return pcm;
}

inline ClipPcm ReadClipFile(const std::filesystem::path& file) {
  const std::string bytes = ReadBytes(file);
  if (file.extension() == ".wav") return ParseWav(bytes);
  // Channels are reset on failure, as the decoder may already have set them.
  ClipPcm pcm;
  int frequency = 0;
  if (file.extension() != ".ogg" || !engine::DecodeVorbis(bytes, pcm.channels, frequency, pcm.samples)) pcm.channels = 0;
  return pcm;
}

inline const std::filesystem::path kCommittedSounds = std::filesystem::path(FLUME_RESOURCES_DIR) / "Audio" / "SFX";

inline ClipPcm CommittedClip(const std::string& name) {
  const auto wav = kCommittedSounds / (name + ".wav");
  return ReadClipFile(std::filesystem::exists(wav) ? wav : kCommittedSounds / (name + ".ogg"));
}

}  // namespace testsupport
