#pragma once
// A voice that plays an OGG Vorbis clip as it decodes it: the mixer's looping
// voices read a decoded clip through RenderLoop, and this reads a stream the
// same way, through a window of a few thousand decoded frames that slides on
// with the voice. A loop starts the stream over at its end, so its seam sounds
// as a decoded loop's does. Engine-internal; the audio thread renders it.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioNative.h"
#include "engine/audio/NullMix.h"

namespace engine {

class StreamedVoice {
 public:
  StreamedVoice(std::unique_ptr<VorbisStream> stream, bool loop);

  /// As RenderLoop over the whole decoded clip: `outFrames` frames read at `rate`
  /// (file frames per output frame) and `volume`, gliding from the cursor's.
  /// A file that yields no sample plays silence; a voice that does not loop
  /// plays silence after its end and is then Finished().
  void Render(LoopCursor& cursor, float rate, float volume, int16_t* out, size_t outFrames, int outChannels);
  /// True once a voice that does not loop has played its last frame (any thread).
  bool Finished() const { return finished_.load(std::memory_order_acquire); }

 private:
  size_t Frames() const { return window_.size() / static_cast<size_t>(channels_); }

  std::unique_ptr<VorbisStream> stream_;
  bool loop_ = true;
  int channels_ = 1;
  std::vector<int16_t> window_;  // decoded frames from the cursor's frame on
  size_t pass_ = 0;              // frames decoded since the stream last started over
  bool ended_ = false;           // no more frames will come: the window is padded with silence
  size_t audible_ = 0;           // while ended: how many of the window's frames are the file's
  std::atomic<bool> finished_{false};
};

}  // namespace engine
