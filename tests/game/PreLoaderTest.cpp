/*
 * Starts PreLoader's load routines on a physics-step counter and checks what their callbacks
 * receive and on which step. SetUp writes a small resource store, points Resources at it and
 * creates the host and parent objects; TearDown puts the shipped root back. A test starts routines
 * on the host, runs frames, and then reads the locals that the callbacks filled through captured
 * references. Those locals must therefore outlive the frames that are run, and nothing may be read
 * from them before.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "GameFixture.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "services/PreLoader.h"

using namespace engine;

namespace {

// A small store: "Probe" is stored active at (0, 10, 0), "Sleeper" inactive; the clips are the game's.
class PreLoaderTest : public testsupport::GameFixture {
 protected:
  // Serves twice: it owns the routines under test, and its step count is the clock that delivery
  // is measured against.
  testsupport::StepCounter* host = nullptr;
  SceneObject* parent = nullptr;

  void SetUp() override {
    GameFixture::SetUp();
    const std::string root = testsupport::FreshDir("store");
    std::ofstream(root + "/Probe.json") << R"({"name": "Probe", "transform": {"position": [0, 10, 0]}})";
    std::ofstream(root + "/Sleeper.json") << R"({"name": "Sleeper", "active": false})";
    // Links the shipped audio into the store, so clip paths still resolve once the root has moved.
    std::filesystem::create_symlink(std::string(FLUME_RESOURCES_DIR) + "/Audio", root + "/Audio");
    Resources::SetRoot(root);
    host = scene().CreateObject("Host")->AddComponent<testsupport::StepCounter>();
    parent = scene().CreateObject("Parent");
    // Away from the origin, so a local placement can be told from a world one: Probe at local (0,
    // 10, 0) under this parent stands at world (3, 6, 50).
    parent->GetTransform().SetPosition({3, -4, 50});
  }
  void TearDown() override {
    // The root is set through a static call and would otherwise outlast the test, while the store
    // belongs to this test alone.
    Resources::SetRoot(FLUME_RESOURCES_DIR);
    GameFixture::TearDown();
  }
};

// What each load hands its callback, and when: the request is done at once on
// the virtual clock, and one more physics step passes before delivery.
TEST_F(PreLoaderTest, EveryVariantDeliversOneStepAfterTheRequestIsDone) {
  // Record of one delivery. A step of -1 means the callback has not run, which a null result would
  // not show.
  struct Seen {
    int calls = 0;
    long long step = -1;
    Ref<SceneObject> object;
    bool activeInCallback = false;
    bool gotTemplate = false, gotClip = false;
  };
  using Start = std::function<Routine(Seen&)>;
  // Builds a callback that writes into the given record by reference, so the record has to live
  // until the routine has finished. A null object is accepted and leaves activeInCallback false.
  auto take = [this](Seen& s) {
    return [this, &s](SceneObject* o) {
      ++s.calls;
      s.step = host->steps;
      s.object = o;
      s.activeInCallback = o && o->ActiveSelf();
    };
  };
  Transform* under = &parent->GetTransform();
  struct Case {
    const char* what;
    // A function rather than a finished routine, so that the loop can create it with that case's
    // own record, after the step and object counts are noted.
    Start start;
    bool delivers;
    Transform* parent;
    int activeAfter;  // -1: as the template stores it
    const char* warning;
  };
  const Case cases[] = {
      {"Load", [&](Seen& s) { return PreLoader::Load("Probe", take(s)); }, true, nullptr, 1, nullptr},
      {"Load under a parent", [&](Seen& s) { return PreLoader::Load("Probe", take(s), under); }, true, under, 1,
       nullptr},
      {"Load inactive", [&](Seen& s) { return PreLoader::Load("Probe", take(s), false); }, true, nullptr, 0, nullptr},
      {"Load under a parent, inactive", [&](Seen& s) { return PreLoader::Load("Probe", take(s), under, false); }, true,
       under, 0, nullptr},
      {"Load a stored-inactive one active", [&](Seen& s) { return PreLoader::Load("Sleeper", take(s), under, true); },
       true, under, 1, nullptr},
      {"Load a missing path", [&](Seen& s) { return PreLoader::Load("Nowhere", take(s), under, true); }, false, nullptr,
       -1, "This Path: Nowhere may not be found, therefore return null"},
      {"Load a clip's path", [&](Seen& s) { return PreLoader::Load("Audio/SFX/Hit", take(s)); }, false, nullptr, -1,
       "This Path: Audio/SFX/Hit may not be found, therefore return null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Constructed per case, so a warning logged by an earlier case cannot satisfy a later one.
    LogCapture log;
    Seen seen;
    const size_t objects = scene().ObjectCount();
    const long long start = host->steps;
    host->StartRoutine(c.start(seen));
    EXPECT_EQ(seen.calls, 0) << "nothing is delivered inside the call";
    RunFrames(6);
    ASSERT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.step - start, 1);
    // Stops the test on a mismatch, because the lines below dereference the object. A failed load
    // still calls back once, with null.
    ASSERT_EQ(static_cast<bool>(seen.object), c.delivers);
    if (c.warning) {
      EXPECT_TRUE(log.Contains(c.warning));
      EXPECT_EQ(scene().ObjectCount(), objects);
    }
    if (!c.delivers) continue;
    const Transform& t = seen.object->GetTransform();
    EXPECT_EQ(t.Parent(), c.parent);
    if (seen.object->name == "Probe") {
      EXPECT_EQ(t.LocalPosition(), Vec3(0, 10, 0)) << "the stored placement, relative to the parent";
      // For "Load inactive" this reads true while the check below reads false: the requested state
      // is applied after the callback has run.
      EXPECT_TRUE(seen.activeInCallback) << "the callback sees the instance as stored";
    }
    EXPECT_EQ(seen.object->ActiveSelf(), c.activeAfter == 1);
    // The extra frame lets the removal finish before objects are counted again.
    scene().Destroy(seen.object.Get());
    RunFrames(1);
  }

  // The raw template and the clip loads, on the same timing.
  Seen raw, clip, wrongKind;
  // One starting step serves all three routines, since no frame runs between their starts.
  const long long start = host->steps;
  const size_t objects = scene().ObjectCount();
  host->StartRoutine(PreLoader::LoadRaw("Probe", [&](std::shared_ptr<const Template> t) {
    raw.step = host->steps;
    raw.gotTemplate = t != nullptr;
  }));
  host->StartRoutine(PreLoader::LoadAudio("Audio/SFX/Hit", [&](std::shared_ptr<const AudioClip> c) {
    clip.step = host->steps;
    clip.gotClip = c != nullptr;
  }));
  // A path that exists but holds a template: the callback still comes on time, with null instead
  // of a clip.
  host->StartRoutine(PreLoader::LoadAudio("Probe", [&](std::shared_ptr<const AudioClip> c) {
    wrongKind.step = host->steps;
    wrongKind.gotClip = c != nullptr;
  }));
  RunFrames(6);
  EXPECT_EQ(raw.step - start, 1);
  EXPECT_TRUE(raw.gotTemplate);
  EXPECT_EQ(scene().ObjectCount(), objects) << "the raw template is not instantiated";
  EXPECT_EQ(clip.step - start, 1);
  EXPECT_TRUE(clip.gotClip);
  EXPECT_EQ(wrongKind.step - start, 1);
  EXPECT_FALSE(wrongKind.gotClip);
}

// Both loads are started before a frame runs, so they are under way together and must not share
// one instance.
TEST_F(PreLoaderTest, TwoLoadsOfOnePathGiveTwoInstancesAndGetLooksAtTheObjectOnly) {
  std::vector<SceneObject*> got;
  host->StartRoutine(PreLoader::Load(
      "Probe", [&](SceneObject* o) { got.push_back(o); }, &parent->GetTransform()));
  host->StartRoutine(PreLoader::Load(
      "Probe", [&](SceneObject* o) { got.push_back(o); }, &parent->GetTransform()));
  RunFrames(4);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NE(got[0], got[1]);
  EXPECT_EQ(parent->GetTransform().Children().size(), 2u);

  // The component goes on a child of parent, so the lookup on parent below would find it if it
  // searched downwards.
  got[0]->AddComponent<testsupport::StepCounter>();
  EXPECT_NE(PreLoader::Get<testsupport::StepCounter>(got[0]), nullptr);
  EXPECT_EQ(PreLoader::Get<testsupport::StepCounter>(parent), nullptr) << "not the children";
  EXPECT_EQ(PreLoader::Get<testsupport::StepCounter>(nullptr), nullptr);
}

}  // namespace
