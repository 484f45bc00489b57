#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "MediaFixture.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Log.h"

using namespace engine;

namespace {

// Points SDL's audio at its file-writing driver with a file that cannot be made:
// the subsystem starts, the device does not open.
class UnopenableDevice {
 public:
  UnopenableDevice() {
    for (auto& [name, value] : saved_)
      if (const char* v = std::getenv(name)) value = v;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/audio.raw", 1);
  }
  ~UnopenableDevice() {
    for (auto& [name, value] : saved_) value ? setenv(name, value->c_str(), 1) : unsetenv(name);
  }

 private:
  std::pair<const char*, std::optional<std::string>> saved_[2] = {{"SDL_AUDIODRIVER", {}}, {"SDL_DISKAUDIOFILE", {}}};
};

class AudioDeviceFailure : public testsupport::EngineFixture {};

// Shutting SDL's audio down after a failed open waits for its device-watching
// thread, so the engine does that when it goes, not while it boots.
TEST_F(AudioDeviceFailure, FailedOpenPlaysSilentlyAndReleasesTheAudioSubsystemWithTheEngine) {
  ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  UnopenableDevice device;
  LogCapture log;
  AudioBackend& out = InstallAudio(*engine, AudioOutput::Mixer);
  EXPECT_TRUE(out.IsNull());
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains("audio device cannot be opened"));
  EXPECT_TRUE(Audio::LoadClip("Audio/SFX/Accept")) << "clips still load for the silent output";
  EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "released only when the engine goes";
  engine.reset();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

}  // namespace
