// flumerush: boots the engine and the game, then runs the frame loop.

#include <cstdio>
#include <string>
#include <vector>

#include "app/UiSample.h"
#include "engine/loop/Application.h"
#include "engine/loop/CommandLine.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/resources/Resources.h"

namespace {

const std::vector<engine::FlagSpec> kGameFlags = {
    {"--ui-sample", "", "show the UI sample screen instead of the game"},
};

// Quits on the back key when nothing else handles it (until the screens do).
class BackKeyQuit final : public engine::Service {
 public:
  void OnInput() override {
    if (engine::Input::State().BackPressed()) engine::Application::Quit();
  }
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto cl = engine::CommandLine::Parse(args, kGameFlags);
  switch (cl.outcome) {
    case engine::CommandLine::Outcome::Error:
      std::fprintf(stderr, "flumerush: %s\n\n%s", cl.error.c_str(), engine::CommandLine::Usage("flumerush", kGameFlags).c_str());
      return 2;
    case engine::CommandLine::Outcome::Help:
      std::printf("%s", engine::CommandLine::Usage("flumerush", kGameFlags).c_str());
      return 0;
    case engine::CommandLine::Outcome::Version:
      std::printf("flumerush %s\n", FLUME_VERSION);
      return 0;
    case engine::CommandLine::Outcome::Run: break;
  }

  engine::EngineConfig config = cl.config;
  if (config.resourcesDir.empty()) config.resourcesDir = FLUME_RESOURCES_DIR;
  if (cl.Has("--ui-sample")) return RunUiSample(config);
  engine::Engine eng(config);
  engine::PlatformEvents events;
  eng.AddInputSource(&events);
  eng.AddService(std::make_unique<BackKeyQuit>());
  engine::RegisterRenderComponents();
  engine::InstallRenderer(eng, &events);
  // Until the game's screens load scenes, show the renderer's test scene.
  if (eng.GetScene().ObjectCount() == 0) {
    if (auto scene = engine::Resources::LoadTemplate("Scenes/RenderTest")) scene->Instantiate(eng.GetScene());
  }
  return eng.Run();
}
