#pragma once
// Engine-internal: the mixer's side of a clip, shared by the audio sources.
// No library types here; the chunk pointer is opaque outside the mixer file.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

struct AudioClip::Native {
  void* chunk = nullptr;  // Mix_Chunk* of a WAV clip, freed with the clip
  // An OGG clip's file as it is: music runs to megabytes decoded, so its voices
  // decode it as they play (VorbisStream) instead.
  std::shared_ptr<const std::string> ogg;
  ~Native();
};

/// A clip from a file's bytes: with `forMixer` decoded and converted by the open
/// mixer (whose decode is the check), otherwise read from the file's headers.
/// nullptr and `error` set when the bytes are not a usable sound.
std::shared_ptr<AudioClip> DecodeClip(const std::string& bytes, const std::string& path, bool ogg, bool forMixer,
                                      std::string& error);

}  // namespace engine

namespace engine {
/// Decodes an OGG Vorbis file to interleaved 16-bit samples; false when it is not one.
bool DecodeVorbis(const std::string& bytes, int& channels, int& frequency, std::vector<int16_t>& samples);
/// Opens an OGG Vorbis file's three headers as the decoder does (code books
/// included) and decodes no sample; false when the decoder would refuse them.
bool VorbisHeadersOpen(const std::string& bytes);
/// Decodes an OGG Vorbis file fully to check it; false when it is not one.
bool ProbeVorbis(const std::string& bytes, int& channels, int& frequency, size_t& frames);

/// An OGG Vorbis file decoded a packet at a time, for a voice that plays it as
/// it goes: it holds the decoder's working memory, never the whole of the samples.
/// Used by one thread at a time.
class VorbisStream {
 public:
  /// nullptr when the decoder refuses the file's headers. The bytes are shared, not copied.
  static std::unique_ptr<VorbisStream> Open(std::shared_ptr<const std::string> bytes);
  ~VorbisStream();
  int Channels() const { return channels_; }
  int Frequency() const { return frequency_; }
  /// Appends the next packet's frames (interleaved 16-bit) to `out` and returns
  /// how many; 0 at the end of the file (or where a damaged one stops decoding).
  size_t DecodeNext(std::vector<int16_t>& out);
  /// Back to the first frame.
  void Rewind();

 private:
  VorbisStream() = default;
  struct Decoder;
  std::shared_ptr<const std::string> bytes_;
  std::unique_ptr<Decoder> decoder_;
  int channels_ = 0, frequency_ = 0;
};
}  // namespace engine

namespace engine {
class AudioBackend;
/// SDL's audio subsystem, left up by a failed device open until this goes. Shutting
/// it down joins SDL's device-watching thread, which sleeps in 100 ms steps: that
/// wait belongs at the end of the run, not before the first frame.
struct AudioSubsystemHold {
  ~AudioSubsystemHold();
};
/// Opens the audio device through SDL_mixer; nullptr and `error` set when it cannot,
/// and then `hold` set when SDL's audio subsystem is still up (release it late).
std::unique_ptr<AudioBackend> OpenMixer(std::string& error, std::unique_ptr<AudioSubsystemHold>& hold);
}  // namespace engine

namespace engine {
/// Stops the open mixer's loops that read the samples of `chunk` (a Mix_Chunk*),
/// before it is freed: a clip can go while a loop of it plays (the scene is torn
/// down without running its hooks).
void ForgetChunk(void* chunk);
/// For latency measurements: calls `onAudible` (on the audio thread) the first
/// time the mixer's output holds a non-silent sample after this call.
void ArmMixerProbe(void (*onAudible)());
}  // namespace engine
