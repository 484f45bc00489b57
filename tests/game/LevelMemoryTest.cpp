#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/mesh/MeshLibrary.h"
#include "engine/physics/MeshShapeCache.h"
#include "engine/physics/Physics.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Layers.h"

using namespace engine;

namespace {

class LevelMemoryTest : public testsupport::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Resources::ClearCache();
    MeshLibrary::ReleaseUnused();
    MeshShapeCache::Clear();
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

// The level left behind is freed out of the new one's load (it took 2 ms of
// it): still held when the load ends, gone two frames later.
TEST_F(LevelMemoryTest, TheLevelLeftIsFreedOnceTheNextOneIsUp) {
  Play(1);
  const std::weak_ptr<const Template> left = Resources::LoadTemplate("Prefabs/Stages/Stage1");
  gm->SetLevel(3);
  RoutineHandle load = gm->StartRoutine(gm->LoadLevel(false));
  while (load.Running()) RunFrames(1);
  EXPECT_FALSE(left.expired()) << "freed during the load";
  RunFrames(2);
  EXPECT_TRUE(left.expired()) << "kept after the load";
}

// Where downward rays over the lanes meet the ground, from the start to past the finish.
std::vector<Vec3> GroundUnderTheLanes() {
  std::vector<Vec3> points;
  for (float z = -2; z < 700; z += 3.1f)
    for (float x : {-1.25f, -0.4f, 0.0f, 0.7f, 1.3f}) {
      RaycastHit hit;
      if (Physics::Raycast({x, 40, z}, {0, -1, 0}, 100, Layers::GetMask({"Ground"}), &hit)) points.push_back(hit.point);
    }
  return points;
}

// Levels share collision trees between loads: the slide after a Retry, after
// other levels came and went, and prepared ahead after a win, is the slide of
// a first load.
TEST_F(LevelMemoryTest, ALevelReloadedCollidesAsWhenFirstLoaded) {
  Play(3);
  const std::vector<Vec3> first = GroundUnderTheLanes();
  ASSERT_GT(first.size(), 300u);
  Play(3);
  EXPECT_EQ(GroundUnderTheLanes(), first) << "after a Retry";
  Play(1);
  Play(4);  // the same slide as level 3, other bots
  Play(3);
  EXPECT_EQ(GroundUnderTheLanes(), first) << "after other levels, on the tree built for level 4";
  Play(1);
  Play(2);
  gm->SetIsGameplay(true);
  gm->FinishGame(true);  // level 3 is prepared while the result shows
  Play(3);
  EXPECT_EQ(GroundUnderTheLanes(), first) << "prepared after a win";
}

}  // namespace
