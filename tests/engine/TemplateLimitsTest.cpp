/*
 * Checks that templates nested too deeply, or instantiating themselves, end in a logged error
 * instead of exhausting the stack or memory. Tests write JSON files into a fresh resource root and
 * load them through Resources. Spawner components in those files then instantiate further
 * templates under their own object, which is how one file leads to the next. The resource root and
 * cache are shared state, so they are reset between uses.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "EngineFixture.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldCodecs.h"

using namespace engine;

namespace {

// Instantiates the template at `path` under its own object, on its first
// frame (as a bot dresses itself in a skin) or at creation.
struct Spawner : Component {
  std::string path;
  bool atCreation = false;
  void Awake() override {
    if (atCreation) Spawn();
  }
  void Start() override {
    if (!atCreation) Spawn();
  }
  void Spawn() {
    if (auto t = Resources::LoadTemplate(path)) t->Instantiate(GetObject().GetScene(), &GetTransform());
  }
};

class TemplateLimitsTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // These strings are the names the JSON uses. The fields must be filled before Awake, or a
    // Spawner with atCreation set would spawn in neither hook.
    ComponentRegistry::Instance()
        .Register<Spawner>("Spawner")
        .Field("path", &Spawner::path)
        .Field("atCreation", &Spawner::atCreation);
    root_ = testsupport::FreshDir("templates");
    Resources::SetRoot(root_);
  }
  void TearDown() override {
    // The root is static and would otherwise still point at this test's folder when later tests
    // load resources.
    Resources::SetRoot(FLUME_RESOURCES_DIR);
    EngineFixture::TearDown();
  }
  void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(root_ + "/" + path).parent_path());
    std::ofstream(root_ + "/" + path + ".json") << text;
  }
  size_t SpawnerCount() { return scene().FindObjectsOfType<Spawner>().size(); }
  std::string root_;
};

// Nested(2, "[", "]", "1") gives "[[1]]".
std::string Nested(size_t levels, const std::string& open, const std::string& close, const std::string& leaf) {
  std::string s;
  for (size_t i = 0; i < levels; ++i) s += open;
  s += leaf;
  for (size_t i = 0; i < levels; ++i) s += close;
  return s;
}

// Parsing, ref checking and building recursed once per level: some
// thousands of levels overflowed the stack.
TEST_F(TemplateLimitsTest, DeepNestingIsALoadErrorNamingTheFile) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"objects", Nested(20000, R"({"children":[)", "]}", "{}")},
      {"field values", R"({"components":[{"type":"Spawner","path":)" + Nested(20000, "[", "]", "1") + "}]}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write("Deep", c.text);
    // Both cases reuse the name Deep, so a cached result could hide the second file.
    Resources::ClearCache();
    LogCapture log;
    EXPECT_FALSE(Resources::LoadTemplate("Deep"));
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("Deep.json: nested more than"));
  }
  std::string error;
  // Each level opens an object and a list, and the leaf adds one more object. If the limit were
  // 64, this would be 31 levels and a depth of 63; one more level would reach 65.
  const std::string deepestAllowed = Nested(Template::kMostNesting / 2 - 1, R"({"children":[)", "]}", "{}");
  EXPECT_TRUE(Template::Parse(deepestAllowed, "Ok.json", error)) << error;
}

// A template that dresses its objects in itself grew until memory ran out.
TEST_F(TemplateLimitsTest, ATemplateNeverInstantiatesInsideItself) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
  };
  const Case cases[] = {
      {"itself, a frame later", {{"Loop", R"({"components":[{"type":"Spawner","path":"Loop"}]})"}}},
      {"itself, at creation", {{"Loop", R"({"components":[{"type":"Spawner","path":"Loop","atCreation":true}]})"}}},
      {"through another",
       {{"Loop", R"({"children":[{"components":[{"type":"Spawner","path":"Other"}]}]})"},
        {"Other", R"({"components":[{"type":"Spawner","path":"Loop"}]})"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the previous case's Spawners, which would otherwise be counted in this one.
    scene().Clear();
    for (const auto& [path, text] : c.files) Write(path, text);
    Resources::ClearCache();
    LogCapture log;
    ASSERT_TRUE(Resources::LoadTemplate("Loop")->Instantiate(scene()));
    // A Spawner that waits for Start acts after the outer Instantiate has returned, so a guard
    // watching only the call stack would miss it. These frames let such chains play out before the
    // count is taken.
    RunFrames(5);
    const size_t settled = SpawnerCount();
    RunFrames(5);
    EXPECT_EQ(SpawnerCount(), settled) << "nothing keeps growing";
    EXPECT_LE(settled, c.files.size() + 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("Refused to instantiate Loop.json")) << log.Lines().front().text;
  }
}

// Distinct templates may still nest, but only so deep.
TEST_F(TemplateLimitsTest, InstancesNestOnlySoDeep) {
  for (size_t i = 0; i < 40; ++i)
    Write("Doll" + std::to_string(i), R"({"components":[{"type":"Spawner","path":"Doll)" + std::to_string(i + 1) + "\"}]}");
  LogCapture log;
  Resources::LoadTemplate("Doll0")->Instantiate(scene());
  RunFrames(60);
  // Each Doll holds one Spawner, so the count equals the instances built: Doll0 to Doll15 make 16,
  // and Doll16 is refused. The chain of 40 files is longer than the limit, so it cannot end by
  // running out of files.
  EXPECT_EQ(SpawnerCount(), Template::kMostNestedInstances);
  EXPECT_TRUE(log.Contains("nest deeper than 16 template instances"));
}

}  // namespace
