#pragma once
// A headless game: engine on the virtual clock with physics, tweens and the
// other services installed, every component registered, and the game's
// singletons forgotten between tests.

#include "EngineFixture.h"
#include "app/GameRegistry.h"
#include "core/AdsManager.h"
#include "core/Chronos.h"
#include "core/GameManager.h"
#include "engine/platform/SocialSdk.h"
#include "race/ResourceManager.h"
#include "services/AudioManager.h"
#include "services/ParticleManager.h"
#include "ui/UIManager.h"

#include "engine/StandardServices.h"

namespace testsupport {

class GameFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    InstallGame();
  }
  /// A fresh engine with `config` (another clock, say) and the game installed on it.
  void Reboot(engine::EngineConfig config) {
    Boot(config);
    InstallGame();
  }

 private:
  void InstallGame() {
    RegisterGameComponents();
    engine::InstallStandardServices(*engine);
    engine::SocialSdk::Reset();
  }
};

/// Counts physics steps: a routine resumed after a step sees that step's number.
class StepCounter : public engine::Component {
 public:
  long long steps = 0;
  void FixedUpdate() override { ++steps; }
};

/// The first object named `name` in the scene, searched depth first; nullptr if none.
inline engine::SceneObject* FindNamed(engine::Scene& scene, const std::string& name) {
  std::vector<engine::Transform*> open(scene.Roots().rbegin(), scene.Roots().rend());
  while (!open.empty()) {
    engine::Transform* t = open.back();
    open.pop_back();
    if (t->GetObject().name == name && !t->GetObject().IsDestroying()) return &t->GetObject();
    open.insert(open.end(), t->Children().rbegin(), t->Children().rend());
  }
  return nullptr;
}

}  // namespace testsupport
