#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "EngineFixture.h"
#include "core/Brevix.h"
#include "core/PrefsExt.h"
#include "core/UserData.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"

using engine::Prefs;

namespace {

class SaveDataTest : public testsupport::EngineFixture {};

constexpr const char* kFreshRecord =
    R"({"sound":true,"vibrate":true,"BGM":true,"tutorial":true,"saveStar":[],"skinUnlock":[],"skinUsed":0,)"
    R"("level":1,"money":100,"bestScore":0,"name":"Player","upgradeLeft":1,"upgradeMid":1,"upgradeRight":1,"upgradeHero":1})";

TEST_F(SaveDataTest, FreshRecordHasDefaultsAndWritesNothingUntilSaved) {
  UserData d = UserData::Load();
  EXPECT_EQ(d.level, 1);
  EXPECT_EQ(d.money, 100);
  EXPECT_EQ(d.bestScore, 0);
  EXPECT_EQ(d.name, "Player");
  EXPECT_TRUE(d.sound && d.vibrate && d.BGM && d.tutorial);
  EXPECT_FALSE(Prefs::HasKey("_data"));
  EXPECT_EQ(d.ToJson(), kFreshRecord);
}

TEST_F(SaveDataTest, SaveIsOnDiskBeforeItReturns) {
  UserData d = UserData::Load();
  d.level = 7;
  d.Save();
  engine::PrefsStore fromDisk(engine->DataDir());  // a second reader of the same file
  const std::string text = fromDisk.GetString("_data");
  EXPECT_NE(text.find("\"level\":7"), std::string::npos);
  UserData back;
  ASSERT_TRUE(UserData::FromJson(text, back));
  EXPECT_EQ(back.level, 7);
  EXPECT_EQ(back.ToJson(), d.ToJson());
}

// Any stored record the game cannot take as it stands is kept, each under a
// key of its own, with one error line; a wrongly typed member once vanished
// at the next save without a word.
TEST_F(SaveDataTest, EveryRecordNotReadAsItStandsIsKeptAside) {
  struct Case {
    const char* stored;
    bool kept;
    int level;
  };
  const Case cases[] = {
      {"{not json", true, 1},
      {"[1,2,3]", true, 1},
      {"42", true, 1},
      {R"({"level":"7","money":5})", true, 1},  // a wrongly typed member
      {R"({"level":99999999999})", true, 1},    // out of 32-bit range
      {R"({"level":2147483647})", true, UserData::MOST_LEVEL},
      {R"({"level":-2147483648})", true, 1},
      {R"({"level":0})", true, 1},
      {R"({"level":-3})", true, 1},
      {R"({"name":"Ann","saveStar":[1,"x"]})", true, 1},
      {R"({"level":9})", false, 9},  // missing members keep their defaults
      {R"({"level":100000})", false, UserData::MOST_LEVEL},
      {R"({"level":3,"unknownMember":true})", false, 3},
  };
  int keptSoFar = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Prefs::SetString("_data", c.stored);
    engine::LogCapture log;
    UserData d = UserData::Load();
    EXPECT_EQ(d.level, c.level);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), c.kept ? 1u : 0u);
    if (c.kept) ++keptSoFar;
    const std::string key = UserData::UNREADABLE_KEY + "-" + std::to_string(keptSoFar);
    EXPECT_FALSE(Prefs::HasKey(UserData::UNREADABLE_KEY + "-" + std::to_string(keptSoFar + 1)));
    if (c.kept) {
      EXPECT_EQ(Prefs::GetString(key), c.stored);
      d.Save();  // the next save replaces "_data", the old text survives
      EXPECT_EQ(Prefs::GetString(key), c.stored);
    }
  }
  Prefs::SetString("_data", cases[0].stored);
  EXPECT_EQ(UserData::KeepAside(), UserData::UNREADABLE_KEY + "-1") << "a text kept already is not kept twice";
}

// A "_data" that is valid in the store but not a text was replaced unseen.
TEST_F(SaveDataTest, ADataEntryThatIsNotATextIsKeptAside) {
  Prefs::SetInt("_data", 7);
  engine::LogCapture log;
  UserData d = UserData::Load();
  EXPECT_EQ(d.level, 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  d.Save();
  EXPECT_EQ(Prefs::GetInt(UserData::UNREADABLE_KEY + "-1"), 7);
}

// A newer version's members were dropped by the first save of an older one.
TEST_F(SaveDataTest, UnknownMembersSurviveASave) {
  const struct {
    const char* stored;
    const char* tail;  // what the written record ends with after the known members
  } cases[] = {
      {R"({"level":7,"gems":250})", R"("upgradeHero":1,"gems":250})"},
      {R"({"pets":{"cat":[1,{"n":"é"}]},"level":2,"zone":null})", R"("upgradeHero":1,"pets":{"cat":[1,{"n":"é"}]},"zone":null})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Prefs::SetString("_data", c.stored);
    UserData d = UserData::Load();
    d.money = 5;
    d.Save();
    const std::string text = Prefs::GetString("_data");
    EXPECT_TRUE(text.ends_with(c.tail)) << text;
    EXPECT_NE(text.find("\"money\":5"), std::string::npos);
    EXPECT_EQ(UserData::Load().ToJson(), text) << "the kept members read back as they were";
  }
}

// A member given twice, at the top or inside, was resolved without a word.
TEST_F(SaveDataTest, DuplicateMembersAreLoggedAndTheLastWins) {
  Prefs::SetString("_data", R"({"level":3,"gems":{"red":1,"red":2},"level":8})");
  engine::LogCapture log;
  UserData d = UserData::Load();
  EXPECT_EQ(d.level, 8);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
  EXPECT_TRUE(log.Contains("\"level\" more than once; the last one is kept"));
  EXPECT_TRUE(log.Contains("\"red\" more than once; the last one is kept"));
  EXPECT_NE(d.ToJson().find(R"("gems":{"red":2})"), std::string::npos);
}

// Kept members are written back, and the writer recurses on nesting: a record
// nested 100,000 deep would crash every save, so it is not read at all.
TEST_F(SaveDataTest, ARecordNestedTooDeepIsKeptAsideAndDefaultsUsed) {
  const std::string deep = R"({"level":4,"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  Prefs::SetString("_data", deep);
  engine::LogCapture log;
  UserData d = UserData::Load();
  EXPECT_EQ(d.level, 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  EXPECT_EQ(Prefs::GetString(UserData::UNREADABLE_KEY + "-1"), deep);
  d.Save();
  EXPECT_EQ(Prefs::GetString("_data"), kFreshRecord);
}

TEST_F(SaveDataTest, ListFunctionsUsePerElementKeys) {
  UserData d;
  d.SaveStar();
  EXPECT_EQ(d.saveStar->size(), 17u);
  EXPECT_TRUE(Prefs::HasKey("SaveStar16"));
  Prefs::SetInt("SaveStar3", 2);
  d.LoadStar();
  EXPECT_EQ((*d.saveStar)[3], 2);
  d.SaveSkinUnlock();
  EXPECT_EQ(Prefs::GetInt("SkinUnlock3", -1), 0);

  UserData roundTripped;
  ASSERT_TRUE(UserData::FromJson(UserData().ToJson(), roundTripped));
  ASSERT_TRUE(roundTripped.saveStar.has_value());
  EXPECT_TRUE(roundTripped.saveStar->empty()) << "after JSON the lists are present but empty";
}

TEST_F(SaveDataTest, BoolPreferences) {
  Prefs::SetInt("two", 2);
  Prefs::SetInt("minus", -1);
  PrefsExt::SetBool("yes", true);
  PrefsExt::SetBool("no", false);
  EXPECT_TRUE(PrefsExt::GetBool("yes"));
  EXPECT_FALSE(PrefsExt::GetBool("no"));
  EXPECT_FALSE(PrefsExt::GetBool("two"));
  EXPECT_FALSE(PrefsExt::GetBool("minus"));
  EXPECT_FALSE(PrefsExt::GetBool("absent"));
  EXPECT_TRUE(PrefsExt::GetBool("absent", true));
  EXPECT_FALSE(PrefsExt::GetBool("no", true));
  Brevix::SetBool("b", true);
  EXPECT_TRUE(Brevix::GetBool("b"));
  EXPECT_EQ(Prefs::GetInt("b"), 1);
}

TEST_F(SaveDataTest, DoublesRoundTripExactly) {
  for (double v : {0.1, -0.0, 1.0 / 3.0, 1e300, 5e-324, 123456789.125, -2.5}) {
    PrefsExt::SetDouble("d", v);
    EXPECT_EQ(PrefsExt::GetDouble("d"), v) << PrefsExt::DoubleToString(v);
  }
  EXPECT_EQ(PrefsExt::DoubleToString(0.1), "0.1");
  EXPECT_TRUE(std::isnan(PrefsExt::StringToDouble(PrefsExt::DoubleToString(std::nan("")))));
  EXPECT_EQ(PrefsExt::GetDouble("absent", 2.5), 2.5);
  Prefs::SetString("empty", "");
  EXPECT_EQ(PrefsExt::GetDouble("empty", 7.0), 0.0) << "an empty stored text reads 0, not the default";
  engine::LogCapture log;
  EXPECT_EQ(PrefsExt::StringToDouble("1,5"), 0.0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

}  // namespace
