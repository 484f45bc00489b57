// Number text: the portable writer and reader must agree with <charconv> exactly,
// so a browser build's saves and labels read the same as the desktop's.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "engine/platform/NumberText.h"

using engine::number_text_detail::PortableParse;
using engine::number_text_detail::PortableShortest;

namespace {
template <class T>
std::string ToChars(T value) {
  // The shortest form of a double takes at most 24 characters, so 64 always suffice and ec needs
  // no check.
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

// The values cover signed zeros, the places where the text turns to an exponent, the smallest
// subnormal and the largest finite value. 9007199254740993.0 is 2^53 + 1, which a double cannot
// hold, so it is stored as 9007199254740992. NaN is left out because it never equals itself, and
// the read-back test compares with ==.
const double kDoubles[] = {0.0, -0.0, 0.1, 0.5, 1.0, -1.5, 3.14159, 100.0, 1e15, 1e16, 1e17, 1e20, 123456789.0,
                           1234567890123456789.0, 0.001, 0.0001, 1e-5, 1.5e-7, 5e-324, 2.2250738585072014e-308,
                           std::numeric_limits<double>::max(), 0.30000000000000004, 9007199254740993.0, 1e21,
                           std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
const float kFloats[] = {0.0f, -0.0f, 0.1f, 0.3f, 1.0f, 16777216.0f, 1e10f, 3.4028235e38f, 1.17549435e-38f,
                         1e-45f, 0.016666668f, 1234.5678f, 100000.0f, 1e7f, 1e-4f};
}  // namespace

TEST(NumberText, PortableWriterMatchesToCharsOnEdgeValues) {
  for (double d : kDoubles) {
    EXPECT_EQ(PortableShortest(d, false), ToChars(d)) << d;
  }
  for (float f : kFloats) {
    // The flag asks for the shortest text that identifies a float: 0.1f must give 0.1, not the
    // 0.10000000149011612 it takes as a double.
    EXPECT_EQ(PortableShortest(f, true), ToChars(f)) << f;
  }
}

TEST(NumberText, PortableWriterMatchesToCharsOnRandomBitPatterns) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    const uint64_t bits = rng();
    const double d = std::bit_cast<double>(bits);
    const float f = std::bit_cast<float>(static_cast<uint32_t>(bits >> 32));
    // Random bits also form infinities and NaNs, which are skipped here; the infinities of double
    // are in the table above.
    if (std::isfinite(d)) {
      ASSERT_EQ(PortableShortest(d, false), ToChars(d)) << std::hex << bits;
    }
    if (std::isfinite(f)) {
      ASSERT_EQ(PortableShortest(f, true), ToChars(f)) << std::hex << bits;
    }
  }
}

TEST(NumberText, ReadersAcceptWhatFromCharsAcceptsAndNothingElse) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"1", true, 1},       {"-2.5", true, -2.5}, {"1e3", true, 1000}, {".5", true, 0.5}, {"0.1", true, 0.1},
      {"", false, 0},       {" 1", false, 0},     {"1 ", false, 0},    {"+1", false, 0},  {"1x", false, 0},
      {"0x10", false, 0},   {"-", false, 0},      {"e5", false, 0},    {"1e999", false, 0},
  };
  for (const Case& c : cases) {
    double fromChars = 0;
    const char* last = c.text + std::char_traits<char>::length(c.text);
    const auto [end, ec] = std::from_chars(c.text, last, fromChars);
    // from_chars reports success on a mere prefix: for \"1x\" it reads 1 and stops at the x. Only
    // end == last shows that the whole text was a number.
    const bool charconvOk = ec == std::errc() && end == last && last != c.text;
    // The table is checked against the standard library first, so a failure below can only be the
    // reader's.
    ASSERT_EQ(charconvOk, c.ok) << "table disagrees with from_chars on '" << c.text << "'";
    for (const auto& parsed : {PortableParse(c.text, false), engine::ParseDouble(c.text)}) {
      EXPECT_EQ(parsed.has_value(), c.ok) << "'" << c.text << "'";
      if (c.ok && parsed) {
        EXPECT_EQ(*parsed, c.value) << "'" << c.text << "'";
      }
    }
  }
  EXPECT_EQ(engine::ParseFloat("0.1"), 0.1f);
  // Floats end at about 3.40282347e38, and text up to about 3.40282357e38 still rounds down to
  // that. This value lies beyond the midpoint, so it must be refused, not turned into infinity.
  EXPECT_EQ(PortableParse("3.4028236e38", true), std::nullopt);  // past float's range
}

TEST(NumberText, ShortestTextReadsBack) {
  for (double d : kDoubles) {
    // The reader returns an optional, and an empty one equals no number, so refused text fails
    // here as well.
    EXPECT_EQ(engine::ParseDouble(engine::ShortestText(d)), d) << d;
  }
  for (float f : kFloats) {
    EXPECT_EQ(engine::ParseFloat(engine::ShortestText(f)), f) << f;
  }
}
