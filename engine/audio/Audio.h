#pragma once
// Loading clips from the resource store by extension-less path: "Audio/SFX/Hit"
// is Audio/SFX/Hit.wav (or .ogg). A missing or undecodable file gives nullptr
// and one warning naming the path. Clips are decoded for the audio device the
// running engine has (see AudioBackend), so load them after it is installed.

#include <memory>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/resources/Resources.h"

namespace engine {

class Audio {
 public:
  /// Reads and decodes now.
  static AudioClipHandle LoadClip(std::string_view path);
  /// Reads and decodes on a worker thread; poll the request on the main thread.
  static std::shared_ptr<LoadRequest<AudioClip>> LoadClipAsync(std::string_view path);
};

}  // namespace engine
