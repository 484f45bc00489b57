/*
 * Runs one UI template in an engine of its own, in place of the game. Window, UI pass and frame
 * service are set up first, then the template is instantiated and its controls are found by object
 * name and given listeners. Play, volume and name listeners all write to the same text, so each
 * shows its latest effect there. The listeners use locals of the function, which stay alive
 * because the frame loop runs inside it.
 */
#include "app/UiSample.h"

#include <string>

#include "engine/loop/Application.h"
#include "engine/loop/Engine.h"
#include "engine/loop/PlatformEvents.h"
#include "engine/platform/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"

namespace {

// Searches depth first, the object itself before its children, so of several objects with one name
// the first in that order is returned. Gives nullptr when none matches.
engine::SceneObject* FindDeep(engine::Transform& t, const std::string& name) {
  if (t.GetObject().name == name) return &t.GetObject();
  for (engine::Transform* c : t.Children())
    if (auto* found = FindDeep(*c, name)) return found;
  return nullptr;
}

// The back key quits; the last frame is kept as a named shot when asked.
class SampleFrame final : public engine::Service {
 public:
  SampleFrame(std::string shot, long long lastFrame) : shot_(std::move(shot)), lastFrame_(lastFrame) {}
  void OnInput() override {
    if (engine::Input::State().BackPressed()) engine::Application::Quit();
  }
  void OnAnimate() override {
    // Frames count from 0, so with --frames 10 the shot is asked for at frame 9. An empty name
    // means no shot.
    if (!shot_.empty() && static_cast<long long>(engine::Time::FrameCount()) == lastFrame_)
      engine::Screenshot::RequestNamed(shot_);
  }

 private:
  std::string shot_;
  long long lastFrame_;
};

}  // namespace

int RunUiSample(const engine::EngineConfig& config) {
  // Drawn as the game is: the renderer's window (GLES where that is all there is),
  // its screenshots (F12, --screenshot-dir) and the UI pass over an empty scene.
  engine::EngineConfig sample = config;
  // Overrides --no-render, since the sample exists to be looked at.
  sample.noRender = false;
  engine::Engine eng(sample);
  engine::PlatformEvents events;
  eng.AddInputSource(&events);
  engine::UiSystem& ui = engine::InstallUi(eng);
  engine::Renderer* renderer = engine::InstallRenderer(eng, &events);
  if (!renderer) return 1;
  renderer->GetWindow().SetTitle("Flume Rush - UI sample");
  renderer->AddOverlay([&ui](int width, int height) { ui.Draw(width, height); });
  std::string shot;
  // A 540x960 window gives the name ui-sample-540x960. Without a screenshot directory the name
  // stays empty.
  if (!config.screenshotDir.empty())
    shot = "ui-sample-" + std::to_string(config.windowWidth) + "x" + std::to_string(config.windowHeight);
  eng.AddService(std::make_unique<SampleFrame>(shot, config.frames > 0 ? config.frames - 1 : 0));

  auto screen = engine::Resources::LoadTemplate("Prefabs/UI/Sample");
  if (!screen) return 1;
  engine::SceneObject* root = screen->Instantiate(eng.GetScene());

  // A little life, so every control shows it works.
  auto* title = FindDeep(root->GetTransform(), "Level");
  // Stays null when the object or its text is missing; the listeners test for that.
  auto* level = title ? title->GetComponent<engine::Text>() : nullptr;
  int plays = 0;
  if (auto* o = FindDeep(root->GetTransform(), "PlayButton"))
    o->GetComponent<engine::Button>()->onClick.AddListener([&plays, level] {
      // The count goes up only when there is a text to show it.
      if (level) level->SetText("PLAYED " + std::to_string(++plays) + "x");
    });
  if (auto* o = FindDeep(root->GetTransform(), "Volume"))
    o->GetComponent<engine::Slider>()->onValueChanged.AddListener([level](float v) {
      // The cast drops the fraction, so 79.9 shows as 79.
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
