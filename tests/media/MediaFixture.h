#pragma once
// A headless engine with the media modules installed and registered.

#include <string>

#include "EngineFixture.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioBackend.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/resources/Template.h"
#include "engine/tween/Tweens.h"

namespace testsupport {

class MediaFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Install();
  }
  void Install() {
    engine::InstallAudio(*engine);
    engine::InstallTweens(*engine);
    engine::InstallAnimation(*engine);
    engine::RegisterAudioComponents();
    engine::RegisterAnimationComponents();
    engine::RegisterParticleComponents();
  }
  /// Instantiates a template written inline; fails the test when it does not parse.
  engine::SceneObject* Spawn(const std::string& json) {
    std::string error;
    auto t = engine::Template::Parse(json, "inline.json", error);
    EXPECT_TRUE(t) << error;
    return t ? t->Instantiate(scene()) : nullptr;
  }
};

}  // namespace testsupport
