#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/mesh/MeshLibrary.h"
#include "engine/resources/Resources.h"

using namespace engine;

namespace {

class LevelMemoryTest : public testsupport::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Resources::ClearCache();
    MeshLibrary::ReleaseUnused();
    gm = scene().CreateObject("GameManager")->AddComponent<GameManager>();
  }
  void Play(int level) {
    gm->SetLevel(level);
    gm->StartRoutine(gm->LoadLevel(false));
    RunFrames(12);
    ASSERT_EQ(gm->LoadedStage(), level);
  }
  GameManager* gm = nullptr;
};

// The caches kept every level ever loaded (tens of megabytes over a session).
TEST_F(LevelMemoryTest, CachesHoldWhatTheLoadedLevelUsesAndAReplayReusesIt) {
  Play(1);
  const size_t templates = Resources::CachedTemplateCount(), meshes = MeshLibrary::CachedCount();
  for (int level = 2; level <= 8; ++level) {
    SCOPED_TRACE(level);
    Play(level);
    EXPECT_LE(Resources::CachedTemplateCount(), templates + 2);
    EXPECT_LE(MeshLibrary::CachedCount(), meshes * 3 / 2);
  }
  const Template* played = Resources::LoadTemplate("Prefabs/Stages/Stage8").get();
  Play(8);
  EXPECT_EQ(Resources::LoadTemplate("Prefabs/Stages/Stage8").get(), played) << "a replay does not parse again";
}

}  // namespace
