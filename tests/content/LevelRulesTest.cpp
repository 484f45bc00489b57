// The level generator's rules, each shown to catch the fault it is there for:
// the shipped stage passes, and a small change to it that breaks the rule is
// reported.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "engine/platform/Json.h"
#include "tools/levelgen/Rules.h"

using engine::Json;
using namespace levelgen;

namespace {

// Each call parses the file afresh, so a test may edit the returned tree without touching
// another's. A file that cannot be opened leaves the text empty, and the parse then throws, which
// fails the test.
Json Stage(int level) {
  std::ifstream in(std::string(FLUME_RESOURCES_DIR) + "/Prefabs/Stages/Stage" + std::to_string(level) + ".json");
  std::stringstream text;
  text << in.rdbuf();
  return Json::parse(text.str());
}

// Searches depth first and tests an object before its children, so the first match in file order
// wins. The pointer leads into the caller's tree: it can be written through, but erasing from or
// adding to an array that holds the object invalidates it.
Json* Find(Json& object, const std::function<bool(const Json&)>& match) {
  if (match(object)) return &object;
  if (object.contains("children"))
    for (Json& child : object["children"])
      if (Json* hit = Find(child, match)) return hit;
  return nullptr;
}

Json* Named(Json& stage, const std::string& name) {
  return Find(stage, [&](const Json& o) { return o.value("name", "") == name; });
}

Json& Pads(Json& stage) {
  Json* area = Named(stage, "FinishArea");
  EXPECT_NE(area, nullptr);
  return (*area)["children"];
}

Json* Pad(Json& stage, int multiply) { return Named(stage, "Pad x" + std::to_string(multiply)); }

// get_ref hands out the stored number itself, so += edits the stage in place. It throws unless the
// JSON holds a floating-point value: a z written as 12 instead of 12.0 would not do.
double& PadZ(Json& pad) { return pad["transform"]["position"][2].get_ref<double&>(); }

TEST(LevelRulesTest, ColourDistanceTellsNearShadesFromDifferentColours) {
  EXPECT_EQ(ColourDistance("#ffcc00", "#ffcc00"), 0);
  EXPECT_NEAR(ColourDistance("#000000", "#ffffff"), 100, 0.5);
  EXPECT_LT(ColourDistance("#ff3c3c", "#f74a4a"), kMinSlideContrast) << "the player's ring on the old first slide";
  EXPECT_LT(ColourDistance("#2f8fe8", "#4a8ff7"), kMinSlideContrast) << "a slide the colour of the sky";
  EXPECT_GT(ColourDistance("#ffcc00", "#15218c"), kMinSlideContrast);
  // The text \"white\" is no hex colour and counts as #000000, so both sides measure white against
  // black, about 100 on this scale.
  EXPECT_EQ(ColourDistance("#ffffff", "white"), ColourDistance("#ffffff", "#000000")) << "malformed reads as black";
}

TEST(LevelRulesTest, ASlideTooCloseToARacerOrTheSkyIsReported) {
  const std::vector<std::string> mustContrast = {"#ffcc00", "#ff3c3c", "#2f8fe8"};
  EXPECT_TRUE(CheckSlideContrast({"#15218c", "#f74ab2"}, mustContrast).empty());
  // The first slide colour is still good, so the two reports belong to the second and third. They
  // come in slide order and count slides from 1: #f74a4a is too near #ff3c3c, then #4a8ff7 too
  // near #2f8fe8.
  const auto problems = CheckSlideContrast({"#15218c", "#f74a4a", "#4a8ff7"}, mustContrast);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("slide colour 2 #f74a4a"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("#2f8fe8"), std::string::npos) << problems[1];
}

TEST(LevelRulesTest, TwoRacersStartingLevelAreReported) {
  for (int level : {1, 25, 50}) {
    Json stage = Stage(level);
    // The untouched grid has to pass first; only then does the single report below come from the
    // moved bot. A gap of 0.4 along z still counts as starting level.
    EXPECT_TRUE(CheckStartGrid(stage).empty()) << level;
    Json* player = Named(stage, "Player");
    Json* bot = Named(stage, "Bot6");
    ASSERT_TRUE(player && bot);
    (*bot)["transform"]["position"][2] = (*player)["transform"]["position"][2].get<double>() + 0.4;
    const auto problems = CheckStartGrid(stage);
    ASSERT_EQ(problems.size(), 1u) << level;
    EXPECT_NE(problems[0].find("Player and Bot6 start level"), std::string::npos) << problems[0];
  }
}

// Each case breaks the shipped pad field in one way and names what must be reported.
TEST(LevelRulesTest, PadsThatLeaveAThrowWithoutAPadOrAMultiplierOutOfReachAreReported) {
  struct Case {
    const char* what;
    std::function<void(Json&)> breakIt;
    // Part of the message that the broken rule must give.
    const char* reported;
  };
  const Case cases[] = {
      {"a pad taken out", [](Json& s) {
         Json& pads = Pads(s);
         // size() is read again on each pass, so the loop still ends in time after the erase has
         // shortened the array.
         for (size_t i = 0; i < pads.size(); ++i)
           if (pads[i].value("name", "") == "Pad x4") pads.erase(i);
       }, "a gap or overlap"},
      {"two multipliers swapped", [](Json& s) {
         auto& a = (*Pad(s, 3))["components"];
         auto& b = (*Pad(s, 5))["components"];
         // Comparing c with &a tells which pad is being edited: the x3 pad gets 5 and the x5 pad
         // gets 3. Names and positions stay, so only the order of the multipliers along the field
         // is wrong.
         for (Json* c : {&a, &b})
           for (Json& comp : *c)
             if (comp["type"] == "Multiplier") comp["multiply"] = c == &a ? 5 : 3;
       }, "is further than"},
      {"the field moved off the lip", [](Json& s) {
         // All the pads move by the same 2, which keeps them touching one another and opens a gap
         // only before the first.
         for (Json& pad : Pads(s))
           if (pad.contains("transform")) PadZ(pad) += 2;
       }, "water between the lip"},
      {"the last pad cut short", [](Json& s) {
         Json& last = *Pad(s, 10);
         for (Json& comp : last["components"])
           if (comp["type"] == "BoxCollider") {
             // The old length is read before it is overwritten, because the centre must move back
             // by half of what is cut off to keep the near edge in place. A pad 5 long centred at
             // z 10 starts at 7.5; cut to 1 and centred at 8, it still starts at 7.5.
             const double len = comp["size"][2].get<double>();
             comp["size"][2] = 1.0;
             PadZ(last) -= (len - 1.0) / 2;
           }
       }, "short of the furthest throw"},
      {"a mark pushed onto the next pad", [](Json& s) {
         Json& mark = Pad(s, 3)->at("children").at(0);
         mark["transform"]["position"][2] = mark["transform"]["position"][2].get<double>() + 1.0;
       }, "the x3 pad's mark reaches beyond the pad"},
      {"a player too slow to throw past the first pads", [](Json& s) {
         // The tag is needed beside the name so that the body found is the player's.
         for (Json& comp : (*Find(s, [](const Json& o) { return o.value("name", "") == "Body" && o.value("tag", "") == "Player"; }))["components"])
           if (comp["type"] == "PlayerMovement") comp["maxSpeed"] = 9.0;
       }, "the x10 pad (" },
  };
  EXPECT_TRUE(CheckPads(Stage(1)).empty());
  for (const Case& c : cases) {
    // A fresh stage for each case keeps one case's damage out of the next.
    Json stage = Stage(1);
    c.breakIt(stage);
    const auto problems = CheckPads(stage);
    bool found = false;
    // One change may break several rules at once, so the expected message only has to be among the
    // reports, in whatever place.
    for (const auto& p : problems) found = found || p.find(c.reported) != std::string::npos;
    EXPECT_TRUE(found) << c.what << ": " << (problems.empty() ? "nothing reported" : problems.front());
  }
}

}  // namespace
