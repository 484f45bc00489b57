#pragma once
// A headless game: engine on the virtual clock with physics, tweens and the
// other services installed, every component registered, and the game's
// singletons forgotten between tests.

#include "EngineFixture.h"
#include "core/AdsManager.h"
#include "core/Chronos.h"
#include "core/GameManager.h"
#include "core/GameRegistry.h"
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
    RegisterGameComponents();
    engine::InstallStandardServices(*engine);
    ForgetGameSingletons();
    engine::SocialSdk::Reset();
  }
};

}  // namespace testsupport
