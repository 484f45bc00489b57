/*
 * Collects output samples in one process-wide buffer and saves them as a WAV file. Start empties
 * the buffer, Append fills it while recording is on, and Stop takes the samples out and writes
 * them if a path was given. One mutex guards the shared state.
 */
#include "engine/audio/MixRecorder.h"

#include <algorithm>
#include <fstream>
#include <mutex>

#include "engine/platform/Log.h"

namespace engine {

namespace {
constexpr size_t kMostRecordedSeconds = 600;

struct State {
  std::mutex mutex;
  bool on = false;
  std::string path;
  MixRecording rec;
};
State& Get() {
  static State s;
  return s;
}

// Writes the low byte first, as WAV requires, whatever the host's byte order: 0x1234 in two bytes
// becomes 0x34, 0x12.
void Put(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
}  // namespace

void MixRecorder::Start(std::string wavPath) {
  State& s = Get();
  std::lock_guard lock(s.mutex);
  s.on = true;
  s.path = std::move(wavPath);
  // Starting again during a recording discards its samples unwritten.
  s.rec = {};
}

MixRecording MixRecorder::Stop() {
  State& s = Get();
  MixRecording rec;
  std::string path;
  {
    // The lock covers only the move, so Append never waits for the file to be written.
    std::lock_guard lock(s.mutex);
    if (!s.on) return rec;
    s.on = false;
    rec = std::move(s.rec);
    path = std::move(s.path);
    s.rec = {};
  }
  if (!path.empty()) {
    if (WriteWav(path, rec))
      Log::Info("Mix recording written to " + path);
    else
      Log::Warning("Cannot write the mix recording to " + path);
  }
  return rec;
}

bool MixRecorder::Recording() {
  State& s = Get();
  std::lock_guard lock(s.mutex);
  return s.on;
}

void MixRecorder::Append(const int16_t* samples, size_t count, int channels, int rate) {
  State& s = Get();
  std::lock_guard lock(s.mutex);
  if (!s.on) return;
  s.rec.channels = channels;
  s.rec.rate = rate;
  // At 44100 Hz stereo the cap is 600 * 44100 * 2 = 52,920,000 samples; the block that reaches it
  // is cut short and later ones add nothing.
  const size_t most = kMostRecordedSeconds * static_cast<size_t>(rate) * static_cast<size_t>(channels);
  const size_t room = most > s.rec.samples.size() ? most - s.rec.samples.size() : 0;
  s.rec.samples.insert(s.rec.samples.end(), samples, samples + std::min(count, room));
}

bool WriteWav(const std::string& path, const MixRecording& r) {
  const auto dataBytes = static_cast<uint32_t>(r.samples.size() * 2);
  std::string out = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 36 remaining header bytes plus the data.
  Put(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  Put(out, 16, 4);
  Put(out, 1, 2);  // PCM
  Put(out, static_cast<uint32_t>(r.channels), 2);
  Put(out, static_cast<uint32_t>(r.rate), 4);
  Put(out, static_cast<uint32_t>(r.rate * r.channels * 2), 4);
  Put(out, static_cast<uint32_t>(r.channels * 2), 2);
  Put(out, 16, 2);
  out += "data";
  Put(out, dataBytes, 4);
  for (int16_t v : r.samples) Put(out, static_cast<uint16_t>(v), 2);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(file);
}

}  // namespace engine
