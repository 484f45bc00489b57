#pragma once
// The whole game booted headless on the virtual clock, as the binary boots it,
// with a finger that taps the screens' buttons where they are laid out.

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "GameFixture.h"
#include "app/GameBoot.h"
#include "engine/loop/Application.h"
#include "engine/platform/Vibration.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "ui/UICountdown.h"
#include "ui/UIGameplay.h"
#include "ui/UILeave.h"
#include "ui/UILoading.h"
#include "ui/UILose.h"
#include "ui/UIManager.h"
#include "ui/UIMenu.h"
#include "ui/UIPause.h"
#include "ui/UISettings.h"
#include "ui/UITransition.h"
#include "ui/UIWin.h"

namespace testsupport {

/// Feeds one scripted event per frame: presses, releases, keys and typed text.
class Fingertip final : public engine::InputSource {
 public:
  using Step = std::function<void(engine::InputState&)>;
  void Then(Step step) { steps_.push_back(std::move(step)); }
  bool Idle() const { return steps_.empty(); }
  void Pump(engine::InputState& input, uint64_t) override {
    if (steps_.empty()) return;
    steps_.front()(input);
    steps_.pop_front();
  }

 private:
  std::deque<Step> steps_;
};

class ScreensTest : public GameFixture {
 protected:
  Fingertip finger;

  void SetUp() override {
    GameFixture::SetUp();
    engine::Vibration::SetEnabled(true);
    engine::Vibration::ClearPulses();
  }

  /// Boots the game scene (optionally over another resource folder or data folder) and waits for the menu.
  void BootToMenu(const std::string& resources = "", const std::string& data = "") {
    if (!resources.empty() || !data.empty()) {
      engine::EngineConfig config;
      config.resourcesDir = resources;
      config.dataDir = data;
      Boot(config);
    }
    engine->AddInputSource(&finger);
    ASSERT_TRUE(BootGame(*engine));
    ui = UIManager::Instance();
    gm = GameManager::Instance();
    for (int i = 0; i < 60 * 10 && !(ui->Booted() && ui->mainMenu && ui->mainMenu->ActiveSelf()); ++i) RunFrames(1);
    ASSERT_TRUE(ui->Booted());
    RunSeconds(0.2);
  }

  static bool Shown(const engine::Ref<engine::SceneObject>& o) { return o && o->ActiveInHierarchy(); }

  /// Presses and releases over `target`'s centre, as a finger would, and lets one frame pass.
  void Tap(engine::Component* target) {
    ASSERT_NE(target, nullptr);
    const auto* rt = target->GetComponent<engine::RectTransform>();
    ASSERT_NE(rt, nullptr);
    const engine::Vec2 at = rt->ScreenRect().Center();
    finger.Then([at](engine::InputState& in) { in.FeedPointerDown(at); });
    finger.Then([at](engine::InputState& in) { in.FeedPointerUp(at); });
    RunFrames(3);
  }
  void Key(engine::Key key) {
    finger.Then([key](engine::InputState& in) { in.FeedKey(key); });
    RunFrames(2);
  }
  /// Taps Play and waits out the countdown: the race is live.
  void PlayToRace() {
    Tap(ui->uiMenu->play.Get());
    RunSeconds(3.7);
    ASSERT_TRUE(gm->IsGameplay());
  }
  /// Ends the race as a landing on a pad does.
  void Finish(int position, int multiplier) {
    gm->SetPosition(position);
    gm->SetMultiplier(multiplier);
    gm->FinishGame(position < 4);
  }

  UIManager* ui = nullptr;
  GameManager* gm = nullptr;
};

/// A copy of the resource store without the given files, for broken-content runs
/// (in the folder `leaf`, made afresh: give each copy that must live beside another its own).
inline std::string ResourcesWithout(const std::vector<std::string>& removed, const std::string& leaf = "resources") {
  namespace fs = std::filesystem;
  const std::string dir = FreshDir(leaf);
  fs::copy(FLUME_RESOURCES_DIR, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  for (const auto& r : removed) fs::remove(fs::path(dir) / r);
  return dir;
}

}  // namespace testsupport
