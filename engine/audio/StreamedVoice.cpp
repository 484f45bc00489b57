#include "engine/audio/StreamedVoice.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Frames the window keeps room for: a device buffer at the fastest rate plus
// the largest packet the decoder hands over, so playing allocates nothing.
constexpr size_t kWindowFrames = 1024 * 4 + 4096 + 8;
}  // namespace

StreamedVoice::StreamedVoice(std::unique_ptr<VorbisStream> stream, bool loop)
    : stream_(std::move(stream)), loop_(loop), channels_(std::max(stream_->Channels(), 1)) {
  window_.reserve(kWindowFrames * static_cast<size_t>(channels_));
}

void StreamedVoice::Render(LoopCursor& c, float rate, float volume, int16_t* out, size_t outFrames, int outChannels) {
  // Frames behind the cursor are done with.
  const size_t behind = std::min(static_cast<size_t>(c.position), Frames());
  window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(behind * static_cast<size_t>(channels_)));
  c.position -= static_cast<double>(behind);
  audible_ -= std::min(audible_, behind);
  // Enough frames that the read never reaches the window's end, which RenderLoop would take for the seam.
  const float fastest = std::max(c.rate < 0 ? rate : c.rate, rate);
  const size_t need = static_cast<size_t>(c.position + static_cast<double>(fastest) * static_cast<double>(outFrames)) + 2;
  while (Frames() < need) {
    if (ended_) {
      window_.resize(need * static_cast<size_t>(channels_), 0);
      break;
    }
    if (const size_t got = stream_->DecodeNext(window_)) {
      pass_ += got;
      continue;
    }
    if (loop_ && pass_ > 0) {
      stream_->Rewind();
      pass_ = 0;
      continue;
    }
    ended_ = true;  // the end of a voice that does not loop, or a file with nothing to play
    audible_ = Frames();
  }
  RenderLoop(window_.data(), Frames(), channels_, c, rate, volume, out, outFrames, outChannels);
  if (ended_ && !loop_ && c.position >= static_cast<double>(audible_)) finished_.store(true, std::memory_order_release);
}

}  // namespace engine
