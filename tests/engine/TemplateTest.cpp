#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "EngineFixture.h"
#include "SameTemplate.h"
#include "engine/particles/ParticleSettings.h"
#include "engine/platform/Json.h"
#include "engine/platform/JsonReader.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldCodecs.h"

using namespace engine;

namespace {

struct Mover : Component {
  float speed = 1;
  int laps = 0;
  bool armed = false;
  std::string label;
  Vec3 offset{0};
  Color tint;
  std::vector<int> marks;
  LayerMask ground;
  Ref<Transform> follow;
  Ref<SceneObject> marker;
  Ref<Mover> buddy;
  std::vector<Ref<SceneObject>> crew;
  bool awakeSawRefs = false;
  void Awake() override { awakeSawRefs = static_cast<bool>(follow); }
};

void RegisterMover() {
  ComponentRegistry::Instance()
      .Register<Mover>("Mover")
      .Field("speed", &Mover::speed)
      .Field("laps", &Mover::laps)
      .Field("armed", &Mover::armed)
      .Field("label", &Mover::label)
      .Field("offset", &Mover::offset)
      .Field("tint", &Mover::tint)
      .Field("marks", &Mover::marks)
      .Field("ground", &Mover::ground)
      .Field("follow", &Mover::follow)
      .Field("marker", &Mover::marker)
      .Field("buddy", &Mover::buddy)
      .Field("crew", &Mover::crew);
}

class TemplateTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    RegisterMover();
  }
  std::shared_ptr<const Template> Parse(const std::string& text, std::string& error) {
    return Template::Parse(text, "Test.json", error);
  }
};

constexpr const char* kRacer = R"({
  "name": "Racer", "tag": "Player", "layer": "Racer",
  "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2},
  "components": [{"type": "Mover", "speed": 9.5, "laps": 3, "armed": true, "label": "go",
                  "offset": [0, 1, 0], "tint": "#ff8000", "marks": [1, 2], "ground": ["Ground", "Default"],
                  "follow": {"ref": "body"}, "marker": {"ref": "body"}, "buddy": {"ref": "friend"}}],
  "children": [
    {"name": "Body", "id": "body", "transform": {"position": [0, 0, 1]}},
    {"name": "Friend", "id": "friend", "active": false, "components": [{"type": "Mover", "enabled": false}]}
  ]
})";

TEST_F(TemplateTest, InstantiatesFieldsRefsAndLocalPlacement) {
  std::string error;
  auto t = Parse(kRacer, error);
  ASSERT_TRUE(t) << error;
  EXPECT_EQ(t->ObjectCount(), 3u);

  auto* parent = scene().CreateObject("Level");
  parent->GetTransform().SetPosition({10, 0, 0});
  SceneObject* a = t->Instantiate(scene(), &parent->GetTransform());
  SceneObject* b = t->Instantiate(scene());
  ASSERT_NE(a, b) << "every instantiation is a fresh tree";

  EXPECT_EQ(a->tag, "Player");
  EXPECT_EQ(a->Layer(), Layers::NameToLayer("Racer"));
  EXPECT_NEAR(a->GetTransform().Position().x, 11, 1e-5) << "template placement is local to the parent";
  EXPECT_NEAR(b->GetTransform().Position().x, 1, 1e-5);
  auto* m = a->GetComponent<Mover>();
  ASSERT_NE(m, nullptr);
  EXPECT_FLOAT_EQ(m->speed, 9.5f);
  EXPECT_EQ(m->laps, 3);
  EXPECT_TRUE(m->armed);
  EXPECT_EQ(m->label, "go");
  EXPECT_EQ(m->offset, Vec3(0, 1, 0));
  EXPECT_FLOAT_EQ(m->tint.g, 128 / 255.0f);
  EXPECT_EQ(m->marks, (std::vector<int>{1, 2}));
  EXPECT_TRUE(m->ground.Contains(Layers::NameToLayer("Ground")));
  EXPECT_TRUE(m->awakeSawRefs) << "fields and refs are set before Awake";
  EXPECT_EQ(m->follow.Get(), a->GetTransform().Find("Body"));
  EXPECT_EQ(&m->marker->GetTransform(), a->GetTransform().Find("Body"));
  ASSERT_TRUE(m->buddy);
  EXPECT_FALSE(m->buddy->Enabled());
  EXPECT_FALSE(m->buddy->GetObject().ActiveSelf());
  EXPECT_NE(b->GetComponent<Mover>()->follow.Get(), m->follow.Get());
}

TEST_F(TemplateTest, FieldsWriteTheValuesTheyRead) {
  std::string error;
  auto t = Parse(kRacer, error);
  ASSERT_TRUE(t) << error;
  SceneObject* racer = t->Instantiate(scene());
  ASSERT_NE(racer, nullptr);
  const Mover& mover = *racer->GetComponent<Mover>();
  const ComponentTypeInfo* info = ComponentRegistry::Instance().Find<Mover>();
  ASSERT_NE(info, nullptr);
  const Json ground = static_cast<int>(mover.ground.value);
  const std::pair<const char*, Json> cases[] = {
      {"speed", 9.5},          {"laps", 3},      {"armed", true},         {"label", "go"},
      {"offset", {0, 1, 0}},   {"marks", {1, 2}}, {"ground", ground},     {"follow", nullptr},
      {"crew", Json::array()},
  };
  for (const auto& [name, expected] : cases) {
    const FieldInfo* field = info->FindField(name);
    ASSERT_NE(field, nullptr) << name;
    Json written = "untouched";
    field->write(mover, written);
    EXPECT_EQ(written, expected) << name;
    EXPECT_EQ(field->check(written), "") << name << " writes what it cannot read back";
  }
  Json tint;
  info->FindField("tint")->write(mover, tint);
  ASSERT_TRUE(tint.is_array() && tint.size() == 4);
  EXPECT_FLOAT_EQ(tint[1].get<float>(), 128 / 255.0f);

  // Settings structs write every member, enums by name.
  ParticleShape shape;
  shape.shape = EmitShape::Box;
  shape.radius = 2;
  Json written;
  FieldCodec<ParticleShape>::Write(shape, written);
  EXPECT_EQ(written["shape"], "Box");
  EXPECT_EQ(written["radius"], 2.0);
  EXPECT_EQ(written["size"], Json({1.0, 1.0, 1.0}));
  EXPECT_EQ(FieldCodec<ParticleShape>::Check(written), "");
}

TEST_F(TemplateTest, LoadErrorsNameTheFileAndPlace) {
  struct Case {
    const char* json;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"name": )", "Test.json: not valid JSON"},
      {R"([1, 2])", "Test.json: /: expected an object"},
      {R"({"components": [{"type": "Nope"}]})", "/components/0/type: unknown component type \"Nope\""},
      {R"({"components": [{"type": "Mover", "sped": 1}]})", "/components/0/sped: \"Mover\" has no field \"sped\""},
      {R"({"components": [{"type": "Mover", "speed": "fast"}]})", "/components/0/speed: expected a number"},
      {R"({"components": [{"type": "Mover", "laps": 1.5}]})", "/components/0/laps: expected an integer"},
      {R"({"components": [{"type": "Mover", "offset": [1, 2]}]})", "/components/0/offset: expected [x, y, z]"},
      {R"({"components": [{"type": "Mover", "follow": {"ref": "ghost"}}]})",
       "/components/0/follow: dangling ref: no object has the id \"ghost\""},
      {R"({"id": "me", "components": [{"type": "Mover", "crew": [{"ref": "me"}, {"ref": "ghost"}]}]})",
       "/components/0/crew/1: dangling ref: no object has the id \"ghost\""},
      {R"({"children": [{"id": "x"}, {"id": "x"}]})", "/children/1/id: the id \"x\" is used twice"},
      {R"({"layer": "NoSuchLayer"})", "/layer: expected a layer number"},
      {R"({"transform": {"position": [0, 0, 1e999]}})", "not valid JSON"},
      // Finite as a double, infinite as the float the field holds.
      {R"({"components": [{"type": "Mover", "speed": 1e39}]})", "/components/0/speed: expected a number within"},
      {R"({"components": [{"type": "Mover", "offset": [1, -1e39, 0]}]})", "/components/0/offset: expected [x, y, z]"},
      {R"({"components": [{"type": "Mover", "tint": [1, 1, 1e39]}]})", "/components/0/tint: expected [r, g, b]"},
      {R"({"transform": {"scale": 3.5e38}})", "/transform/scale: expected [x, y, z]"},
      {R"({"transform": {"spin": 1}})", "/transform/spin: unknown member"},
      {R"({"colour": 1})", "/colour: unknown member"},
      // A fault in the objects does not hide that the text is no JSON at all.
      {R"({"colour": 1, "name": )", "Test.json: not valid JSON"},
      // A member given twice takes its last value, as JSON readers do.
      {R"({"name": "a", "name": 1})", "/name: expected a string"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Parse(c.json, error)) << c.json;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.json << "\n  got: " << error;
  }
}

// On the virtual clock a poll waits for its load, so the load runs at that poll
// on the polling thread: no worker is started only to be waited for.
TEST_F(TemplateTest, OnTheVirtualClockAnAsynchronousLoadRunsAtItsFirstPoll) {
  std::thread::id ranOn;
  auto request = Resources::RunAsync<Template>([&ranOn] {
    ranOn = std::this_thread::get_id();
    return std::shared_ptr<const Template>();
  });
  EXPECT_EQ(ranOn, std::thread::id()) << "ran before anything polled it";
  EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// Parse reads a template straight from its text where it can; where it cannot
// it takes the long way, through a JSON value of the whole file. Both ways give
// the same template.
TEST_F(TemplateTest, ReadStraightFromTheTextOrTheLongWayAlike) {
  const struct {
    const char* name;
    std::string json;
    bool direct;
  } cases[] = {
      {"a racer", kRacer, true},
      {"an empty object", "{}", true},
      {"empty lists", R"({"components": [], "children": [{}, {"children": []}]})", true},
      {"a byte-order mark and a NUL after the end", "\xEF\xBB\xBF {\"name\": \"x\"}\n" + std::string(1, '\0') + "junk", true},
      {"escaped member names", R"({"n\u0061me": "A", "components": [{"t\u0079pe": "Mover", "sp\u0065ed": 2}]})", true},
      {"a member given twice", R"({"name": "a", "tag": "T", "name": "b"})", false},
      {"the type after the fields", R"({"components": [{"speed": 1, "enabled": false, "type": "Mover", "laps": 2}]})", true},
      {"a field given twice", R"({"components": [{"type": "Mover", "speed": 1, "speed": 2}]})", false},
      {"a placement given twice", R"({"transform": {"scale": [1, 2, 3], "position": [1, 1, 1], "scale": 2}})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json json;
    std::string error;
    ASSERT_TRUE(ReadJson(c.json, json));
    const auto longWay = Template::FromJson(json, "Test.json", error);
    ASSERT_TRUE(longWay) << error;
    const auto direct = Template::ReadDirect(c.json, "Test.json");
    EXPECT_EQ(static_cast<bool>(direct), c.direct);
    if (direct) testsupport::ExpectSameTemplate(*direct, *longWay);
    const auto parsed = Parse(c.json, error);
    ASSERT_TRUE(parsed) << error;
    testsupport::ExpectSameTemplate(*parsed, *longWay);
  }
}

// Whoever loads a template may be told of each object as soon as it is read
// whole (a level starts its slide's collision tree there): every object once,
// children before their parent, with the scales from the root down as read
// (a scale given after an object's children is not theirs yet).
TEST_F(TemplateTest, EachObjectIsToldAsSoonAsItIsReadWithItsScale) {
  const std::string json = R"({"name": "Root", "transform": {"scale": 2}, "children": [
      {"name": "A", "transform": {"scale": [1, 3, 1]}, "children": [{"name": "A1"}]},
      {"name": "B", "children": [{"name": "B1", "transform": {"scale": 5}}], "transform": {"scale": 7}}]})";
  std::vector<std::pair<std::string, Vec3>> told;
  std::string error;
  const auto t = Template::Parse(json, "Test.json", error, [&](const Template::Node& node, const Vec3& scale) {
    told.emplace_back(node.name, scale);
  });
  ASSERT_TRUE(t) << error;
  const std::vector<std::pair<std::string, Vec3>> expected = {
      {"A1", {2, 6, 2}}, {"A", {2, 6, 2}}, {"B1", Vec3(10)}, {"B", Vec3(14)}, {"Root", Vec3(2)}};
  EXPECT_EQ(told, expected);
}

TEST_F(TemplateTest, StoreLoadsSyncAndAsyncAndLogsMisses) {
  const std::string root = testsupport::FreshDir("store");
  std::filesystem::create_directories(root + "/Prefabs");
  std::ofstream(root + "/Prefabs/Racer.json") << kRacer;
  std::ofstream(root + "/Prefabs/Broken.json") << R"({"components": [{"type": "Nope"}]})";
  Resources::SetRoot(root);

  EXPECT_TRUE(Resources::LoadTemplate("Prefabs/Racer"));
  auto request = Resources::LoadTemplateAsync("Prefabs/Racer");
  while (!request->IsDone()) RunFrames(1);
  ASSERT_TRUE(request->Result());
  EXPECT_EQ(request->Result()->Root().name, "Racer");

  LogCapture log;
  EXPECT_FALSE(Resources::LoadTemplate("Prefabs/Missing"));
  EXPECT_FALSE(Resources::LoadTemplateAsync("Prefabs/Broken")->Wait());
  EXPECT_FALSE(Resources::LoadTemplate("../outside"));
  EXPECT_EQ(log.Count(LogLevel::Error), 3u);
  EXPECT_TRUE(log.Contains("Prefabs/Broken.json: /components/0/type"));
  Resources::SetRoot(FLUME_RESOURCES_DIR);
}

// The store hands out one parsed template per file: whatever one instance does
// to its objects and fields must not reach the next instance.
TEST_F(TemplateTest, ACachedTemplateGivesEveryInstanceItsOwnValues) {
  const std::string root = testsupport::FreshDir("cache");
  std::filesystem::create_directories(root + "/Prefabs");
  std::ofstream(root + "/Prefabs/Racer.json") << kRacer;
  Resources::SetRoot(root);

  auto t = Resources::LoadTemplate("Prefabs/Racer");
  ASSERT_TRUE(t);
  SceneObject* first = t->Instantiate(scene());
  auto* m = first->GetComponent<Mover>();
  m->speed = 1;
  m->label += " fast";
  m->marks.push_back(3);
  m->offset.y = 7;
  first->name = "Changed";
  first->tag = "Untagged";
  first->GetTransform().SetLocalPosition({9, 9, 9});
  first->GetTransform().SetLocalScale(Vec3(5));
  scene().Destroy(&first->GetTransform().Find("Body")->GetObject());
  RunFrames(1);

  auto again = Resources::LoadTemplate("Prefabs/Racer");
  ASSERT_EQ(again, t) << "cached, not parsed again";
  SceneObject* second = again->Instantiate(scene());
  EXPECT_EQ(second->name, "Racer");
  EXPECT_EQ(second->tag, "Player");
  EXPECT_EQ(second->GetTransform().LocalPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(second->GetTransform().LocalScale(), Vec3(2));
  ASSERT_NE(second->GetTransform().Find("Body"), nullptr);
  auto* n = second->GetComponent<Mover>();
  EXPECT_FLOAT_EQ(n->speed, 9.5f);
  EXPECT_EQ(n->label, "go");
  EXPECT_EQ(n->marks, (std::vector<int>{1, 2}));
  EXPECT_EQ(n->offset, Vec3(0, 1, 0));
  EXPECT_EQ(n->follow.Get(), second->GetTransform().Find("Body"));
  Resources::SetRoot(FLUME_RESOURCES_DIR);
}

}  // namespace
