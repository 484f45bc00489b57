// Short numbers with magnitude suffixes, for labels.

#include <gtest/gtest.h>

#include <climits>

#include "ui/SuffixFormat.h"

namespace {

TEST(SuffixFormatTest, Table) {
  const struct {
    int32_t n;
    const char* text;
  } cases[] = {{0, "0"},           {999, "999"},         {-5, "-5"},          {-999, "-999"},
               {1000, "1K"},       {1001, "1K"},         {1010, "1.01K"},     {1100, "1.1K"},
               {1500, "1.5K"},     {1999, "1.99K"},      {12000, "12K"},      {100000, "100K"},
               {123456, "123.45K"}, {999999, "999.99K"}, {1000000, "1M"},     {1234567, "1.23M"},
               {-1234, "-1.23K"},  {INT32_MAX, "2.14B"}, {INT32_MIN, "-2.14B"}};
  for (const auto& c : cases) EXPECT_EQ(SuffixFormat::FormatWithSuffix(c.n), c.text) << c.n;
}

TEST(SuffixFormatTest, LongDigitStringsGenerateSuffixesAndKeepTheLastSign) {
  // The list lives for the whole run; start this test from a fresh one.
  SuffixFormat::suffixList.clear();
  SuffixFormat::generationCount = 0;
  // The string overload reuses the sign of the last integer call, so a positive number goes first.
  SuffixFormat::FormatWithSuffix(5);
  // Sixteen digits are one leading digit plus five groups of three, hence group 5.
  EXPECT_EQ(SuffixFormat::FormatNumberWithSuffix("1230000000000000"), "1.23a") << "group 5, the first generated";
  EXPECT_EQ(SuffixFormat::suffixList.size(), 30u) << "one whole batch: a to z without k";
  EXPECT_EQ(SuffixFormat::GetSuffixForNumber(29), "z");
  EXPECT_EQ(SuffixFormat::GetSuffixForNumber(30), "aa");
  // The two-letter run does keep k: aa to az fill 30 to 55.
  EXPECT_EQ(SuffixFormat::GetSuffixForNumber(56), "ba");
  EXPECT_EQ(SuffixFormat::GetSuffixForNumber(-1), "") << "no group below zero";
  SuffixFormat::FormatWithSuffix(-7);
  EXPECT_EQ(SuffixFormat::FormatNumberWithSuffix("4500"), "-4.5K") << "the sign of the last call";
}

}  // namespace
