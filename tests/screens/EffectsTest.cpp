// The screens' UI effects as a player sees them: confetti falls around the win
// board and keeps falling while the game is paused under it, and the Play
// button's glints stay inside the button. The UI pass is drawn on the
// offscreen driver so the effects can be looked at in build/ui-shots.

#include <cmath>

#include "ScreensFixture.h"
#include "engine/loop/Time.h"
#include "engine/particles/ParticleBillboards.h"
#include "engine/platform/Window.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiSystem.h"
#include "services/UIParticleSystems.h"

namespace {

using testsupport::ScreensTest;

class EffectsTest : public ScreensTest {
 protected:
  void TearDown() override {
    if (gl) engine::UiSystem::Current()->Renderer().ReleaseGl();
    ScreensTest::TearDown();
    gl.reset();
  }
  /// Draws the UI alone over black and keeps its pixels (window pixels, origin top-left).
  void DrawUi(const std::string& shot) {
    if (!gl) {
      engine::WindowSettings window;
      window.width = 540;
      window.height = 960;
      window.headless = true;
      gl = engine::Window::Open(window);
      ASSERT_TRUE(gl);
    }
    gl->Clear(0, 0, 0);
    engine::UiSystem::Current()->Draw(gl->DrawableWidth(), gl->DrawableHeight());
    pixels = gl->ReadPixels();
    engine::Screenshot::WritePng(std::string(FLUME_BINARY_DIR) + "/ui-shots/" + shot + ".png", gl->DrawableWidth(),
                                 gl->DrawableHeight(), pixels);
  }
  /// Saturated pixels (confetti paper) in the window-pixel box [x0, x1) x [y0, y1).
  int Coloured(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * 540 + x) * 4];
        const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
        n += hi > 150 && hi - lo > 90;
      }
    return n;
  }
  static std::vector<UIParticleSystems*> EffectsUnder(const engine::Ref<engine::SceneObject>& screen) {
    return screen->GetComponentsInChildren<UIParticleSystems>();
  }

  std::unique_ptr<engine::Window> gl;
  std::vector<uint8_t> pixels;
};

TEST_F(EffectsTest, ConfettiFallsBesideTheWinBoardEvenWhileTheGameIsPaused) {
  BootToMenu();
  PlayToRace();
  Finish(1, 3);
  RunSeconds(3.1);
  ASSERT_EQ(ui->currState, UISTATE::WIN);
  const auto effects = EffectsUnder(ui->win);
  ASSERT_EQ(effects.size(), 2u) << "the burst and the rain";
  for (UIParticleSystems* fx : effects) {
    const auto* look = fx->GetComponent<engine::ParticleSystemRenderer>();
    ASSERT_TRUE(look && look->material);
    EXPECT_TRUE(look->material->DrawsNothing()) << "not also drawn in the world";
  }
  RunSeconds(0.6);
  DrawUi("win-confetti");
  // Beside the board (x 0..55 and 485..540) and below the heading only confetti has colour.
  EXPECT_GT(Coloured(0, 250, 50, 960) + Coloured(490, 250, 540, 960), 300);

  // At time scale 0 the rain keeps its real-time clock: a quarter of a second on its 4 s loop.
  auto* rain = effects[1]->GetComponent<engine::ParticleSystem>();
  const float before = rain->CycleTime();
  engine::Time::SetTimeScale(0);
  RunSeconds(0.25);
  EXPECT_NEAR(std::fmod(rain->CycleTime() - before + 4.0f, 4.0f), 0.25f, 0.02f);
  engine::Time::SetTimeScale(1);
}

TEST_F(EffectsTest, PlaySparklesAndItsGlintsAreClippedToTheButton) {
  BootToMenu();
  RunSeconds(1.5);
  engine::Button* play = ui->uiMenu->play.Get();
  const auto glints = play->GetObject().GetComponentsInChildren<UIParticleSystems>();
  ASSERT_EQ(glints.size(), 1u);
  EXPECT_GT(glints[0]->GetComponent<engine::ParticleSystem>()->ParticleCount(), 0u);
  DrawUi("menu-sparkle");

  // The glints' batch is scissored to the button's rectangle (window pixels, origin bottom-left).
  const engine::UiRect button = play->GetComponent<engine::RectTransform>()->ScreenRect();
  const engine::UiDrawList& list = engine::UiSystem::Current()->DrawList();
  int clipped = 0;
  for (const engine::UiBatch& b : list.batches) {
    if (!b.clip.on) continue;
    ++clipped;
    EXPECT_NEAR(b.clip.min.x, button.min.x, 1.0f);
    EXPECT_NEAR(b.clip.max.x, button.max.x, 1.0f);
    EXPECT_NEAR(b.clip.min.y, 960 - button.max.y, 1.0f);
    EXPECT_NEAR(b.clip.max.y, 960 - button.min.y, 1.0f);
  }
  EXPECT_EQ(clipped, 1);
}

}  // namespace
