#include "engine/audio/AudioClip.h"

#include <SDL2/SDL.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioNative.h"
#include "engine/audio/MixerLibraryInternal.h"
#include "engine/audio/MixRecorder.h"
#include "engine/audio/OggHeader.h"
#include "engine/audio/WavHeader.h"
#include "engine/platform/Json.h"
#include "engine/platform/Log.h"

namespace engine {

AudioClip::AudioClip(std::string path, int channels, int frequency, size_t frames, std::unique_ptr<Native> native)
    : path_(std::move(path)), channels_(channels), frequency_(frequency), frames_(frames), native_(std::move(native)) {
  const auto slash = path_.rfind('/');
  name_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

AudioClip::~AudioClip() = default;

AudioClip::Native::~Native() {
  if (!chunk) return;
  ForgetChunk(chunk);
  MixerLibrary::Loaded().FreeChunk(static_cast<Mix_Chunk*>(chunk));
}

namespace {
std::shared_ptr<AudioClip> ReadFormat(const std::string& bytes, const std::string& path, bool ogg, std::string& error);

// With a mixer open its own decode is the check for a WAV clip: the clip reports
// the format the mixer holds it in (the device's rate and channels), and the file
// is decoded once. An OGG clip is checked as without a mixer and kept as it is:
// its voices decode it as they play.
std::shared_ptr<AudioClip> DecodeForMixer(const std::string& bytes, const std::string& path, bool ogg,
                                          std::string& error) {
  if (ogg) {
    auto format = ReadFormat(bytes, path, true, error);
    if (!format) return nullptr;
    auto native = std::make_unique<AudioClip::Native>();
    native->ogg = std::make_shared<const std::string>(bytes);
    return std::make_shared<AudioClip>(path, format->Channels(), format->Frequency(), format->SampleFrames(),
                                       std::move(native));
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  const MixerLibrary& mix = MixerLibrary::Loaded();
  Mix_Chunk* chunk = rw ? mix.LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk) {
    error = std::string(ogg ? "not a readable OGG Vorbis file (" : "not a readable WAV file (") + Mix_GetError() + ")";
    return nullptr;
  }
  // The mixer converts into a buffer sized for the widest step of its conversion
  // (float samples, both channels): twice what a mono clip ends up as. Keep only
  // the converted samples.
  if (chunk->allocated && chunk->alen > 0)
    if (auto* fitted = static_cast<Uint8*>(SDL_realloc(chunk->abuf, chunk->alen))) chunk->abuf = fitted;
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  mix.QuerySpec(&frequency, &format, &channels);
  const size_t frameBytes = static_cast<size_t>(SDL_AUDIO_BITSIZE(format) / 8) * static_cast<size_t>(channels);
  auto native = std::make_unique<AudioClip::Native>();
  native->chunk = chunk;
  return std::make_shared<AudioClip>(path, channels, frequency, frameBytes > 0 ? chunk->alen / frameBytes : 0,
                                     std::move(native));
}

// Without a mixer nothing plays the samples: the headers say what the clip is
// (an OGG file's are opened as the decoder would, so it refuses the same files;
// a WAV file other than a plain 16-bit one goes through SDL's decoder).
// An OGG file is decoded in full only when its pages do not tell its length.
std::shared_ptr<AudioClip> ReadFormat(const std::string& bytes, const std::string& path, bool ogg,
                                      std::string& error) {
  int channels = 0, frequency = 0;
  size_t frames = 0;
  if (ogg) {
    OggVorbisInfo info;
    const bool readable = ReadOggVorbisHeader(bytes, info) && VorbisHeadersOpen(bytes) &&
                          (info.framesKnown || ProbeVorbis(bytes, info.channels, info.frequency, info.frames));
    if (!readable) {
      error = "not a readable OGG Vorbis file";
      return nullptr;
    }
    channels = info.channels;
    frequency = info.frequency;
    frames = info.frames;
  } else if (PlainWavInfo plain; ReadPlainWavHeader(bytes, plain)) {
    channels = plain.channels;
    frequency = plain.frequency;
    frames = plain.frames;
  } else {
    SDL_AudioSpec format;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &format, &buffer, &length)) {
      error = std::string("not a readable WAV file (") + SDL_GetError() + ")";
      return nullptr;
    }
    SDL_FreeWAV(buffer);
    channels = format.channels;
    frequency = format.freq;
    const int frameBytes = SDL_AUDIO_BITSIZE(format.format) / 8 * format.channels;
    frames = frameBytes > 0 ? length / frameBytes : 0;
  }
  return std::make_shared<AudioClip>(path, channels, frequency, frames, nullptr);
}
}  // namespace

std::shared_ptr<AudioClip> DecodeClip(const std::string& bytes, const std::string& path, bool ogg, bool forMixer,
                                      std::string& error) {
  return forMixer ? DecodeForMixer(bytes, path, ogg, error) : ReadFormat(bytes, path, ogg, error);
}

namespace {
// The samples for the null output's mix: 16-bit files as they are (the game's are all 16-bit).
AudioClip::Samples DecodeSamples(const std::string& bytes, bool ogg) {
  auto samples = std::make_shared<std::vector<int16_t>>();
  if (ogg) {
    int channels = 0, frequency = 0;
    return DecodeVorbis(bytes, channels, frequency, *samples) ? samples : nullptr;
  }
  SDL_AudioSpec format;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &format, &buffer, &length)) return nullptr;
  if (format.format == AUDIO_S16SYS) {
    const auto* first = reinterpret_cast<const int16_t*>(buffer);
    samples->assign(first, first + length / 2);
  }
  SDL_FreeWAV(buffer);
  return samples->empty() ? nullptr : samples;
}

struct ClipFile {
  std::optional<std::string> bytes;
  bool ogg = false;
};

ClipFile ReadClipFile(const std::string& path) {
  ClipFile f;
  f.bytes = Resources::ReadFile(path, ".wav");
  if (!f.bytes) {
    f.bytes = Resources::ReadFile(path, ".ogg");
    f.ogg = f.bytes.has_value();
  }
  return f;
}

std::shared_ptr<const AudioClip> LoadNow(const std::string& path, bool forMixer) {
  const ClipFile f = ReadClipFile(path);
  if (!f.bytes) {
    Log::Warning("Cannot load audio clip \"" + path + "\": no " + path + ".wav or .ogg in the resource store");
    return nullptr;
  }
  std::string error;
  auto clip = DecodeClip(*f.bytes, path, f.ogg, forMixer, error);
  if (!clip) {
    Log::Warning("Cannot load audio clip \"" + path + "\": " + path + (f.ogg ? ".ogg" : ".wav") + " is " + error);
    return clip;
  }
  if (!forMixer && MixRecorder::Recording()) {
    clip->KeepSamples(DecodeSamples(*f.bytes, f.ogg));
    if (!clip->GetSamples()) Log::Warning("Audio clip \"" + path + "\" is not 16-bit: the mix recording leaves it out");
  }
  return clip;
}
}  // namespace

AudioClipHandle Audio::LoadClip(std::string_view path) {
  return LoadNow(std::string(path), !AudioBackend::Current().IsNull());
}

std::shared_ptr<LoadRequest<AudioClip>> Audio::LoadClipAsync(std::string_view path) {
  const bool forMixer = !AudioBackend::Current().IsNull();  // decided here, on the main thread
  return Resources::RunAsync<AudioClip>([p = std::string(path), forMixer] { return LoadNow(p, forMixer); });
}

std::string FieldCodec<AudioClipHandle>::Check(const Json& j) {
  return j.is_null() || j.is_string() ? "" : "expected a clip path (\"Audio/SFX/Hit\") or null";
}

void FieldCodec<AudioClipHandle>::Read(const Json& j, AudioClipHandle& v, FieldContext&) {
  v = j.is_string() && !j.get<std::string>().empty() ? Audio::LoadClip(j.get<std::string>()) : nullptr;
}

void FieldCodec<AudioClipHandle>::Write(const AudioClipHandle& v, Json& out) { out = v ? Json(v->Path()) : Json(nullptr); }

}  // namespace engine
