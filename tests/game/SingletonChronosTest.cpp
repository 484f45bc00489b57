/*
 * Covers the services that outlive a scene: the singleton lookup, the Chronos timers, the debug
 * log gate and the ads manager with its social SDK. Their state is static and would carry over
 * from one test to the next, so the tests lean on the resets made when an engine starts and on the
 * SDK reset in the fixture. Most tests reach a service through its static calls and then inspect
 * the scene, the clock or the captured log.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "core/AdsManager.h"
#include "core/Brevix.h"
#include "core/Chronos.h"
#include "core/Singleton.h"
#include "engine/loop/Time.h"
#include "engine/platform/Json.h"
#include "engine/platform/Log.h"
#include "engine/platform/SocialSdk.h"

#include <fstream>

using namespace engine;

namespace {

// An empty manager of its own type, so the lookup is tested apart from the game's managers. The
// type's name also ends up in the name of the created object.
class TestManager : public Singleton<TestManager> {};

// A manager whose creation hook asks for itself (as managers that look each other up do).
class SelfSeekingManager : public Singleton<SelfSeekingManager> {
 public:
  SelfSeekingManager* seenInAwake = nullptr;
  void Awake() override { seenInAwake = Instance(); }
};

class SpineTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The SDK's state is static; without the reset, its activation count and simulated failure
    // could leak in from an earlier test.
    SocialSdk::Reset();
  }
};

TEST_F(SpineTest, SingletonFindsCreatesAndRespectsQuitting) {
  // None in the scene: created, named after the type, kept across scenes.
  TestManager* created = TestManager::Instance();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->GetObject().name, "(singleton) TestManager");
  EXPECT_TRUE(created->GetObject().KeepAcrossScenes());
  EXPECT_EQ(TestManager::Instance(), created);

  // After a destroy, never again.
  scene().Destroy(&created->GetObject());
  RunFrames(1);
  // Once the instance is destroyed, Instance() returns null instead of making a new one, so
  // callers during shutdown must expect null.
  EXPECT_EQ(TestManager::Instance(), nullptr);
  EXPECT_EQ(scene().FindObjectOfType<TestManager>(), nullptr);
}

// A process runs one engine after another: the next starts with no instance
// and not quitting, Chronos not yet started and the debug log gate open, with
// no reset list anywhere (each registers its own).
TEST_F(SpineTest, ManagersAndChronosAreForgottenWhenTheNextEngineStarts) {
  TestManager* first = TestManager::Instance();
  ASSERT_NE(first, nullptr);
  Chronos::WaitOnSecond([] {}, 0);
  scene().Destroy(&first->GetObject());  // quitting from now on
  RunFrames(1);
  // These confirm that the state really is dirty, since the checks after Boot would otherwise pass
  // without any reset.
  ASSERT_TRUE(Chronos::chronosInit);
  ASSERT_EQ(TestManager::Instance(), nullptr);
  Brevix::isDebugBuild = false;  // as the log gate's test leaves it

  Boot();
  EXPECT_FALSE(Chronos::chronosInit);
  EXPECT_TRUE(Brevix::isDebugBuild);
  TestManager* next = TestManager::Instance();
  ASSERT_NE(next, nullptr);
  // The new instance must live in the new engine's scene, not point into the one before.
  EXPECT_EQ(&next->GetObject().GetScene(), &scene());
}

// The creation hook runs inside Instance(); asking again there deadlocked.
TEST_F(SpineTest, SingletonCreationHookMayAskForItsOwnInstance) {
  SelfSeekingManager::ResetForTests();
  SelfSeekingManager* created = SelfSeekingManager::Instance();
  ASSERT_NE(created, nullptr);
  // Awake runs while the outer Instance() is still at work, so the inner call has to return the
  // component being created. The single object found shows that it made no second one.
  EXPECT_EQ(created->seenInAwake, created);
  EXPECT_EQ(scene().FindObjectsOfType<SelfSeekingManager>().size(), 1u);
  EXPECT_TRUE(created->GetObject().KeepAcrossScenes());
}

TEST_F(SpineTest, SingletonInTheSceneOneOrTwo) {
  auto* only = scene().CreateObject("one")->AddComponent<TestManager>();
  EXPECT_EQ(TestManager::Instance(), only);
  EXPECT_FALSE(only->GetObject().KeepAcrossScenes()) << "exactly one: left as found";

  // Forgets the remembered instance, so the next call searches the scene again.
  TestManager::ResetForTests();
  auto* second = scene().CreateObject("two")->AddComponent<TestManager>();
  LogCapture log;
  TestManager* found = TestManager::Instance();
  // With two in the scene either may be chosen. The chosen one is now kept across scenes, and the
  // second is neither destroyed nor reported.
  EXPECT_TRUE(found == only || found == second);
  EXPECT_TRUE(found->GetObject().KeepAcrossScenes());
  EXPECT_FALSE(second->GetObject().IsDestroying());
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SpineTest, ChronosRunsActionsOnTheirClocks) {
  LogCapture log;
  std::vector<std::string> ran;
  // At scale 0 the scaled clock stands still, which separates the three waits: the realtime one
  // can finish, the scaled one cannot, and the zero delay needs no time to pass.
  Time::SetTimeScale(0);
  Chronos::WaitOnRealtimeSecond([&] { ran.push_back("real"); }, 0.4f);
  Chronos::WaitOnSecond([&] { ran.push_back("scaled"); }, 0.4f);
  Chronos::WaitOnSecond([&] { ran.push_back("zero"); }, 0);
  EXPECT_TRUE(ran.empty()) << "never inside the call";
  EXPECT_EQ(log.At(LogLevel::Info), (std::vector<std::string>{"Chronos usage detected!!", "Chronos Init..."}));

  RunFrames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"zero"})) << "a zero delay runs in the next frame, even at scale 0";
  RunSeconds(1.0);
  EXPECT_EQ(ran, (std::vector<std::string>{"zero", "real"}));
  // Nothing of the scaled 0.4 s had elapsed so far; the 0.5 s run next covers it.
  Time::SetTimeScale(1);
  RunSeconds(0.5);
  EXPECT_EQ(ran, (std::vector<std::string>{"zero", "real", "scaled"}));
  // Three waits gave one set of three start lines, so Chronos starts up once and not per call.
  EXPECT_EQ(log.At(LogLevel::Info).size(), 3u);
  EXPECT_EQ(log.At(LogLevel::Info).back(), "Chronos Init Done!");

  Chronos* runner = Chronos::instance();
  ASSERT_NE(runner, nullptr);
  EXPECT_EQ(runner->GetObject().name, "[UTILITY]Chronos");
  EXPECT_EQ(runner->GetObject().hideFlags, engine::kHideInHierarchy);
  // A second runner removes itself.
  auto* extra = scene().CreateObject("extra")->AddComponent<Chronos>();
  // AddComponent runs the creation hook at once, so the extra runner is already marked for
  // destruction here, before any frame.
  EXPECT_TRUE(extra->GetObject().IsDestroying());
  EXPECT_EQ(Chronos::instance(), runner);
}

TEST_F(SpineTest, LogGateSilencesDebugLinesButNotErrors) {
  LogCapture log;
  // The gate is static and stays closed after this test; the next engine start opens it again.
  Brevix::isDebugBuild = false;
  Brevix::Log("quiet");
  Brevix::LogWarning(12);
  Brevix::LogError("loud");
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.At(LogLevel::Error), (std::vector<std::string>{"loud"}));
}

TEST_F(SpineTest, SocialSdkCoverStopsTime) {
  // Creating the manager is what starts the SDK, so the two checks below need no further call.
  AdsManager* ads = AdsManager::Instance();
  ASSERT_NE(ads, nullptr);
  EXPECT_TRUE(SocialSdk::IsInitialized());
  EXPECT_EQ(SocialSdk::Activations(), 1);
  // Half speed rather than 1, so that restoring the saved scale can be told from resetting it to
  // normal.
  Time::SetTimeScale(0.5f);
  SocialSdk::SetGameShown(false);
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  SocialSdk::SetGameShown(false);  // a second cover does not take the 0 for the game's own scale
  SocialSdk::SetGameShown(true);
  EXPECT_EQ(Time::TimeScale(), 0.5f) << "the scale from before the cover";
  SocialSdk::SetGameShown(true);
  EXPECT_EQ(Time::TimeScale(), 0.5f) << "shown without a cover changes nothing";

  // One call lands in two places: a JSON line in a file under the data directory and an entry in
  // the in-memory event list.
  ads->SendAnalytics("level_end", "level", "3");
  std::ifstream file(engine->DataDir() + "/analytics.jsonl");
  std::string line;
  ASSERT_TRUE(std::getline(file, line));
  const Json logged = Json::parse(line);
  EXPECT_EQ(logged["event"], "level_end");
  EXPECT_EQ(logged["params"]["level"], "3");
  // The time differs on each run, so only its type is checked.
  EXPECT_TRUE(logged["time"].is_number());
  ASSERT_EQ(Analytics::Events().size(), 1u);
  EXPECT_EQ(Analytics::Events()[0].name, "level_end");
  EXPECT_EQ(Analytics::Events()[0].parameters, (Analytics::Parameters{{"level", "3"}}));
}

TEST_F(SpineTest, FailedSdkStartIsLoggedOnce) {
  // Must come before the first Instance(), because creating the manager starts the SDK.
  SocialSdk::SimulateInitFailure(true);
  LogCapture log;
  AdsManager::Instance();
  EXPECT_FALSE(SocialSdk::IsInitialized());
  // Comparing the whole list also proves that no other info line was written.
  EXPECT_EQ(log.At(LogLevel::Info), (std::vector<std::string>{"Failed to Initialize the Social SDK"}));
}

}  // namespace
