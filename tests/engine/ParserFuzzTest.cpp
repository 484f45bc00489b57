// Seeded random mutation of templates and save records: whatever the bytes,
// parsing either succeeds or reports an error; it never crashes or throws.

#include <gtest/gtest.h>

#include <random>

#include "EngineFixture.h"
#include "core/UserData.h"
#include "engine/platform/Log.h"
#include "engine/resources/Template.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldCodecs.h"

using namespace engine;

namespace {

// Its fields take a different kind of value each, so that mutations reach the reading of numbers,
// lists, references and colours.
struct Probe : Component {
  float f = 0;
  int i = 0;
  std::vector<Vec3> points;
  Ref<Transform> target;
  Color c;
};

// The first text is a template whose reference \"b\" names its own child; the second is a save
// record.
const char* kSeeds[] = {
    R"({"name":"A","id":"a","tag":"Enemy","layer":3,"active":true,"transform":{"position":[1,2,3],"rotation":[10,20,30],"scale":[1,2,3]},
       "components":[{"type":"Probe","f":1.5,"i":-4,"points":[[0,0,0],[1,1,1]],"target":{"ref":"b"},"c":"#aabbcc"}],
       "children":[{"name":"B","id":"b","components":[{"type":"Probe","enabled":false}]}]})",
    R"({"sound":true,"vibrate":false,"BGM":true,"tutorial":true,"saveStar":[1,2],"skinUnlock":[true,false],"skinUsed":0,"level":12,"money":100,"bestScore":6500,"name":"Zoë","upgradeLeft":1,"upgradeMid":1,"upgradeRight":1,"upgradeHero":1})",
};

std::string Mutate(std::string s, std::mt19937& rng) {
  static const std::string tokens[] = {"{", "}", "[", "]", ",", ":", "\"", "null", "true", "-1e308", "1e999",
                                       "\"ref\"", "{\"ref\":\"zz\"}", "\\u0000", "\xff", "0", "\"type\"", "[[[["};
  const int edits = 1 + static_cast<int>(rng() % 6);
  // An erase or a cut can empty the text, and rng() % 0 would be undefined, so the edits stop
  // there.
  for (int e = 0; e < edits && !s.empty(); ++e) {
    const size_t at = rng() % s.size();
    switch (rng() % 4) {
      case 0: s[at] = static_cast<char>(rng() % 256); break;
      case 1: s.erase(at, 1 + rng() % 8); break;
      case 2: s.insert(at, tokens[rng() % std::size(tokens)]); break;
      case 3: s = s.substr(0, at); break;  // truncation, as after a torn write
    }
  }
  return s;
}

TEST(ParserFuzzTest, MutatedInputsNeverCrash) {
  // Registration comes before the first parse so that the seed's \"type\":\"Probe\" names a known
  // component.
  ComponentRegistry::Instance()
      .Register<Probe>("Probe")
      .Field("f", &Probe::f)
      .Field("i", &Probe::i)
      .Field("points", &Probe::points)
      .Field("target", &Probe::target)
      .Field("c", &Probe::c);
  // The console level outlives this test's engine, so it is set back after the loop.
  Log::SetConsoleLevel(LogLevel::Error);
  std::mt19937 rng(20261222);
  EngineConfig config;
  config.headless = config.noRender = true;
  config.fixedDt = 1.0 / 60;
  config.dataDir = testsupport::FreshDir("fuzz");
  Engine eng(config);
  LogCapture quiet;
  int parsedTemplates = 0, parsedRecords = 0;
  for (int n = 0; n < 4000; ++n) {
    // Even rounds mutate the template and odd ones the record, but both parsers get every input,
    // so each also meets well-formed JSON of the wrong shape.
    const std::string input = Mutate(kSeeds[n % 2], rng);
    std::string error;
    if (auto t = Template::Parse(input, "Fuzz.json", error)) {
      ++parsedTemplates;
      t->Instantiate(eng.GetScene());  // whatever parses must also build
    } else {
      EXPECT_FALSE(error.empty());
    }
    UserData d;
    if (UserData::FromJson(input, d)) {
      ++parsedRecords;
      UserData again;
      ASSERT_TRUE(UserData::FromJson(d.ToJson(), again)) << "a record we wrote must read back";
      // The comparison is with the record as it was read, not with the input, since a mutated
      // input may lack fields or hold others.
      EXPECT_EQ(again.ToJson(), d.ToJson());
    }
    // Twenty times in the run, the first at n = 0, a frame runs over what the parsed templates
    // have built.
    if (n % 200 == 0) eng.RunFrame();
  }
  Log::SetConsoleLevel(LogLevel::Info);
  // Without these two checks, parsers that refused everything would pass the loop.
  EXPECT_GT(parsedTemplates, 0);
  EXPECT_GT(parsedRecords, 0);
}

}  // namespace
