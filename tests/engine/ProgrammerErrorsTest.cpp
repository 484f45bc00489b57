// Programmer errors stop a debug or sanitizer build at once, naming the fault:
// a second live engine, a component used after its scene died, a render proxy
// listed twice. Release builds compile the checks out (content errors log and
// fall back in every build instead).

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderProxies.h"

namespace {

using namespace engine;

#ifdef NDEBUG
TEST(ProgrammerErrorsDeathTest, AreCheckedInDebugBuildsOnly) { GTEST_SKIP() << "release builds compile the checks out"; }
#else

EngineConfig Headless() {
  EngineConfig c;
  c.headless = c.noRender = true;
  c.fixedDt = 1.0 / 60.0;
  c.dataDir = testsupport::FreshDir("data");
  c.resourcesDir = FLUME_RESOURCES_DIR;
  return c;
}

// Pokes another component from its destructor: during a scene's teardown that
// other component is already dead.
class Poker : public Component {
 public:
  Component* target = nullptr;
  ~Poker() override {
    if (target) target->SetEnabled(false);
  }
};

TEST(ProgrammerErrorsDeathTest, StopADebugBuild) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        Engine first(Headless());
        Engine second(Headless());
      },
      "A second engine while one still runs");
  EXPECT_DEATH(
      {
        Engine eng(Headless());
        auto* r = eng.GetScene().CreateObject("Twice")->AddComponent<MeshRenderer>();
        RenderProxiesOf(eng.GetScene()).Add(r);
      },
      "registered twice");
  EXPECT_DEATH(
      {
        Engine eng(Headless());
        auto* poker = eng.GetScene().CreateObject("Poker")->AddComponent<Poker>();
        poker->target = eng.GetScene().CreateObject("Target")->AddComponent<MeshRenderer>();
      },
      "used after its scene died");
}

#endif

}  // namespace
