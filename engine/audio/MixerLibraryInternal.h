#pragma once
// SDL_mixer, loaded the first time the audio device opens rather than at
// start: a run without a device (headless, tests, tools) never maps the mixer
// nor the decoders and synthesisers it brings along. The browser's build links
// it in and hands out its functions as they are. Engine audio sources only
// (the module's private part: it includes the library).

#include <SDL2/SDL_mixer.h>

#include <string>

namespace engine {

/// The SDL_mixer functions the engine calls, named without their prefix.
struct MixerLibrary {
  decltype(&Mix_Init) Init = nullptr;
  decltype(&Mix_Quit) Quit = nullptr;
  decltype(&Mix_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&Mix_QuerySpec) QuerySpec = nullptr;
  decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&Mix_Volume) Volume = nullptr;
  decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
  decltype(&Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&Mix_Playing) Playing = nullptr;
  decltype(&Mix_RegisterEffect) RegisterEffect = nullptr;
  decltype(&Mix_SetPostMix) SetPostMix = nullptr;
  decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
  decltype(&Mix_FreeChunk) FreeChunk = nullptr;

  /// The library, loaded on the first call and kept to the end of the process;
  /// nullptr with `error` set when it cannot be found or lacks a function.
  /// Main thread.
  static const MixerLibrary* Load(std::string& error);
  /// The library a successful Load gave: only code that runs once the mixer
  /// is open (a chunk exists only then) calls this.
  static const MixerLibrary& Loaded();
};

}  // namespace engine
