// The level templates' fast JSON reader against the JSON library's parser: the
// same texts accepted and refused, the same values built (member order, number
// kinds, repeated keys), for the awkward corners of the grammar and for seeded
// mutations of a real level.

#include <gtest/gtest.h>

#include <random>

#include "engine/platform/Json.h"
#include "engine/platform/JsonReader.h"
#include "engine/resources/Resources.h"

using namespace engine;

namespace {

// Why ReadJson and the library disagree on `text`, or "".
std::string ReaderDisagreement(const std::string& text) {
  const Json expected = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  Json got;
  const bool read = ReadJson(text, got);
  if (read != !expected.is_discarded()) return read ? "accepted a text the library refuses" : "refused a valid text";
  if (!read) return "";
  // dump() tells the number kinds apart (1 against 1.0) and keeps member order;
  // == tells unsigned from signed integers.
  if (got.dump() != expected.dump() || got != expected) return "built " + got.dump() + ", not " + expected.dump();
  return "";
}

TEST(JsonReaderTest, AgreesWithTheLibraryOnTheGrammarsCorners) {
  const std::string texts[] = {
      // values and containers
      "0", "-0", "1", "-1", "0.5", "-0.0", "1e5", "1E+5", "2.5e-3", "123456789012", "true", "false", "null",
      "\"\"", "[]", "{}", " [ 1 , [ ] , { } ] ", "{\"a\":{\"b\":[1,{\"c\":null}]},\"d\":\"e\"}", "[[[[[[]]]]]]",
      // integers at and past the 64-bit edges become floating point
      "9223372036854775807", "9223372036854775808", "18446744073709551615", "18446744073709551616",
      "-9223372036854775808", "-9223372036854775809",
      // tiny numbers round to zero or a subnormal, huge ones are refused
      "1e-400", "4.9e-324", "2.2250738585072014e-308", "1e308", "1e309", "-1e400", "0.1", "3.14159265358979323846",
      // malformed numbers
      "01", "-", "+1", ".5", "1.", "1e", "1e+", "-01", "0x10", "1.5.5", "--1", "[1 2]",
      // repeated keys keep the first place and the last value
      "{\"a\":1,\"b\":2,\"a\":3}", "{\"a\":[1],\"a\":{\"x\":1}}",
      // strings: escapes, surrogate pairs, UTF-8
      R"("a\"b\\c\/d\b\f\n\r\t")", R"("\u0041\u00e9\u20ac\ud83d\ude00")", R"("\u0000")", R"("\ud83d")",
      R"("\ude00")", R"("\ud83dx")", R"("\ud83d\u0041")", R"("\u12")", R"("\uZZZZ")", R"("\x")", "\"\xc3\xa9\"",
      "\"\xe2\x82\xac\"", "\"\xf0\x9f\x98\x80\"", "\"\xc0\xaf\"", "\"\xe0\x80\xaf\"", "\"\xed\xa0\x80\"",
      "\"\xf4\x90\x80\x80\"", "\"\xff\"", "\"\xc3\"", "\"a\tb\"", "\"a\nb\"", std::string("\"a\0b\"", 5), "\"\x7f\"",
      "\"open",
      // structure
      "", " ", "[", "]", "{", "[1,]", "{\"a\":1,}", "{\"a\"}", "{\"a\" 1}", "{1:2}", "{'a':1}", "[1],", "[1]x",
      "tru", "truex", "nul", "[true false]", "{\"a\":1 \"b\":2}", "/* no */ 1", "[1] // no",
      // a byte-order mark opens the text, only there; a NUL ends it as the end does
      "\xef\xbb\xbf[1]", "\xef\xbb[1]", "\xef", " \xef\xbb\xbf[1]", std::string("{}\0junk", 7),
      std::string("[1,\0]", 5), std::string("\0", 1), "\x01", "\xc3\xa9",
  };
  for (const std::string& text : texts) EXPECT_EQ(ReaderDisagreement(text), "") << "text: " << text;
}

// A template's text with random edits: bytes changed, cut, JSON pieces put in.
std::string EditedTemplate(std::string s, std::mt19937& rng) {
  static const std::string pieces[] = {"{", "}", "[", "]", ",", ":", "\"", "\\", "\\u", "\\ud800", "null", "-",
                                       "1e999", "0", ".", "e", "\xc3", "\xef\xbb\xbf", std::string(1, '\0'), " "};
  const int edits = 1 + static_cast<int>(rng() % 4);
  for (int e = 0; e < edits && !s.empty(); ++e) {
    const size_t at = rng() % s.size();
    switch (rng() % 4) {
      case 0: s[at] = static_cast<char>(rng() % 256); break;
      case 1: s.erase(at, 1 + rng() % 4); break;
      case 2: s.insert(at, pieces[rng() % std::size(pieces)]); break;
      case 3: s.resize(at); break;
    }
  }
  return s;
}

TEST(JsonReaderTest, AgreesWithTheLibraryOnALevelAScreenAndTheirMutations) {
  Resources::SetRoot(FLUME_RESOURCES_DIR);
  const auto level = Resources::ReadFile("Prefabs/Stages/Stage7", ".json");
  ASSERT_TRUE(level);
  EXPECT_EQ(ReaderDisagreement(*level), "");
  // A small screen keeps each mutation cheap; edits land all over it.
  const auto screen = Resources::ReadFile("Prefabs/UI/Loading", ".json");
  ASSERT_TRUE(screen);
  std::mt19937 rng(20261226);
  int accepted = 0;
  for (int n = 0; n < 3000; ++n) {
    const std::string text = EditedTemplate(n % 3 ? *screen : R"({"a":[1,-2.5e3,"x\u00e9"],"b":{"c":true,"d":null}})", rng);
    const std::string why = ReaderDisagreement(text);
    ASSERT_EQ(why, "") << "text: " << text;
    Json unused;
    accepted += ReadJson(text, unused);
  }
  EXPECT_GT(accepted, 50) << "the mutations should leave some texts valid";
}

}  // namespace
