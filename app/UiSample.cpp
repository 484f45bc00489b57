#include "app/UiSample.h"

#include <cstdio>
#include <string>

#include "engine/loop/Application.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlContext.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"

namespace {

engine::SceneObject* FindDeep(engine::Transform& t, const std::string& name) {
  if (t.GetObject().name == name) return &t.GetObject();
  for (engine::Transform* c : t.Children())
    if (auto* found = FindDeep(*c, name)) return found;
  return nullptr;
}

// Clears, draws the UI, saves the last frame when asked, presents.
class SampleFrame final : public engine::Service {
 public:
  SampleFrame(engine::GlContext& gl, engine::UiSystem& ui, std::string shot, long long lastFrame)
      : gl_(gl), ui_(ui), shot_(std::move(shot)), lastFrame_(lastFrame) {}
  void OnInput() override {
    if (engine::Input::State().BackPressed()) engine::Application::Quit();
  }
  void OnRender() override {
    gl_.Clear(0, 0, 0);
    ui_.Draw(gl_.DrawableWidth(), gl_.DrawableHeight());
    if (!shot_.empty() && static_cast<long long>(engine::Time::FrameCount()) == lastFrame_) {
      if (gl_.SavePng(shot_)) std::printf("ui sample: wrote %s\n", shot_.c_str());
    }
    gl_.Present();
  }

 private:
  engine::GlContext& gl_;
  engine::UiSystem& ui_;
  std::string shot_;
  long long lastFrame_;
};

}  // namespace

int RunUiSample(const engine::EngineConfig& config) {
  engine::Engine eng(config);
  engine::GlContext gl(config.windowWidth, config.windowHeight, config.headless, "Flume Rush - UI sample");
  if (!gl.IsValid()) return 1;
  engine::PlatformEvents events;
  eng.AddInputSource(&events);
  engine::UiSystem& ui = engine::InstallUi(eng);
  std::string shot;
  if (!config.screenshotDir.empty())
    shot = config.screenshotDir + "/ui-sample-" + std::to_string(config.windowWidth) + "x" +
           std::to_string(config.windowHeight) + ".png";
  eng.AddService(std::make_unique<SampleFrame>(gl, ui, shot, config.frames > 0 ? config.frames - 1 : 0));

  auto screen = engine::Resources::LoadTemplate("Prefabs/UI/Sample");
  if (!screen) return 1;
  engine::SceneObject* root = screen->Instantiate(eng.GetScene());

  // A little life, so every control shows it works.
  auto* title = FindDeep(root->GetTransform(), "Level");
  auto* level = title ? title->GetComponent<engine::Text>() : nullptr;
  int plays = 0;
  if (auto* o = FindDeep(root->GetTransform(), "PlayButton"))
    o->GetComponent<engine::Button>()->onClick.AddListener([&plays, level] {
      if (level) level->SetText("PLAYED " + std::to_string(++plays) + "x");
    });
  if (auto* o = FindDeep(root->GetTransform(), "Volume"))
    o->GetComponent<engine::Slider>()->onValueChanged.AddListener([level](float v) {
      if (level) level->SetText("VOLUME " + std::to_string(static_cast<int>(v)));
    });
  if (auto* o = FindDeep(root->GetTransform(), "NameField"))
    o->GetComponent<engine::InputField>()->onValueChanged.AddListener([level](const std::string& name) {
      if (level) level->SetText("HELLO " + name);
    });
  auto* blocker = FindDeep(root->GetTransform(), "Blocker");
  if (auto* o = FindDeep(root->GetTransform(), "SettingsButton"))
    o->GetComponent<engine::Button>()->onClick.AddListener([blocker] {
      if (blocker) blocker->SetActive(true);  // the blocker swallows every touch from here on
    });

  engine::Application::SetTargetFrameRate(60);
  return eng.Run();
}
