// Module state lives and dies with its engine: caches, warn-once sets, screen
// and application switches, stand-ins. A second engine in one process starts
// exactly as the first did, whatever the first left behind.

#include <ostream>

#include "EngineFixture.h"
#include "engine/loop/Application.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Log.h"
#include "engine/platform/SocialSdk.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiTexture.h"

namespace {

using namespace engine;

struct Seen {
  size_t warnings = 0;  // a missing material and a missing texture each warn once per engine
  uint32_t effectSeed = 0;
  int screenWidth = 0, targetFps = 0;
  bool quit = false, sdkInitialized = false, gameShown = false;
  float ambientRed = 0;
  uint32_t atlasGeneration = 0;
  size_t textures = 0;

  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* os) {
  *os << "{warnings " << s.warnings << ", effect seed " << s.effectSeed << ", screen width " << s.screenWidth
      << ", fps " << s.targetFps << ", quit " << s.quit << ", sdk initialized " << s.sdkInitialized
      << ", game shown " << s.gameShown << ", ambient red " << s.ambientRed << ", atlas generation "
      << s.atlasGeneration << ", textures " << s.textures << "}";
}

// Reads what a fresh engine shows, then leaves every piece of state changed.
Seen LookThenDisturb(Scene& scene) {
  LogCapture log;
  Materials::Load("Materials/DoesNotExist");
  Materials::Load("Materials/DoesNotExist");
  UiTextures::Load("Textures/DoesNotExist");
  Seen s;
  s.warnings = log.At(LogLevel::Warning).size();
  auto* effect = scene.CreateObject("fx")->AddComponent<ParticleSystem>();  // unseeded: drawn from the effect stream
  effect->Emit(1);
  s.effectSeed = effect->Particles().empty() ? 0 : effect->Particles()[0].randomSeed;
  s.screenWidth = Screen::Width();
  s.targetFps = Application::TargetFrameRate();
  s.quit = Application::QuitRequested();
  s.sdkInitialized = SocialSdk::IsInitialized();
  s.gameShown = SocialSdk::GameShown();
  s.ambientRed = RenderSettings::Current().ambientSky.r;
  s.atlasGeneration = UiAtlas::Shared().Generation();
  s.textures = UiTextures::All().size();

  Screen::SetSize(123, 456);
  Application::SetTargetFrameRate(24);
  Application::Quit();
  SocialSdk::Init(nullptr, [](bool) {});
  SocialSdk::SetGameShown(false);
  RenderSettings::Current().ambientSky = Color(0.1f, 0, 0, 1);
  UiAtlas::Shared().Reset();  // a new generation, as when the atlas fills up
  return s;
}

using EngineStateTest = testsupport::EngineFixture;

TEST_F(EngineStateTest, ASecondEngineStartsAsTheFirstDid) {
  const Seen first = LookThenDisturb(scene());
  EXPECT_EQ(first.warnings, 2u);
  EXPECT_NE(first.effectSeed, 0u);
  Boot();
  const Seen second = LookThenDisturb(scene());
  EXPECT_EQ(second, first);
}

}  // namespace
