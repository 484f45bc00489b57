/*
 * Shortens a number by cutting its digit string rather than dividing, so extra digits are dropped,
 * not rounded: 1999 gives 1.99K. The sign travels separately through the static `negative`, and
 * the suffix list grows as higher groups are asked for.
 */
#include "ui/SuffixFormat.h"

#include <cstdlib>

#include "engine/platform/Log.h"

std::string SuffixFormat::FormatWithSuffix(int32_t num) {
  negative = num < 0;
  // The magnitude in 64 bits: the most negative 32-bit number has no positive counterpart.
  const int64_t magnitude = std::llabs(static_cast<int64_t>(num));
  return FormatNumberWithSuffix(std::to_string(magnitude));
}

std::string SuffixFormat::FormatNumberWithSuffix(const std::string& num) {
  const std::string sign = negative ? "-" : "";
  const size_t length = num.size();
  if (length < 4) return sign + num;
  const size_t a = length - 1;
  const size_t k = a % 3 + 1;
  // For 1234567, a is 6 and k is 1, giving "1.23" and group 2, so 1.23M. For 100000 the text
  // "100.00" loses its zeros only back to the point, which keeps the whole part 100.
  std::string t = num.substr(0, k) + "." + num.substr(k, 2);
  while (!t.empty() && t.back() == '0') t.pop_back();
  while (!t.empty() && t.back() == '.') t.pop_back();
  return sign + t + GetSuffixForNumber(static_cast<int32_t>(a / 3));
}

std::string SuffixFormat::GetSuffixForNumber(int32_t suffixID) {
  if (suffixList.empty()) suffixList = CreateFirstSuffix();
  if (suffixID < 0) {
    engine::Log::Warning("SuffixFormat: no suffix for group " + std::to_string(suffixID));
    return "";
  }
  if (static_cast<int64_t>(suffixList.size()) - 1 < suffixID) IncreaseSuffixList(suffixList, suffixID);
  return suffixList[static_cast<size_t>(suffixID)];
}

std::vector<std::string> SuffixFormat::CreateFirstSuffix() { return {"", "K", "M", "B", "T"}; }

void SuffixFormat::IncreaseSuffixList(std::vector<std::string>& suffixesList, int32_t suffixIndex) {
  while (static_cast<int64_t>(suffixesList.size()) - 1 < suffixIndex) {
    // The first round adds 25 letters at indexes 5 to 29; the next starts with "aa" at 30.
    if (generationCount == 0) {
      for (char c = 'a'; c <= 'z'; ++c)
        if (c != 'k') suffixesList.emplace_back(1, c);
    } else {
      const char first = static_cast<char>(generationCount + 96);
      for (char c = 'a'; c <= 'z'; ++c) suffixesList.push_back(std::string{first, c});
    }
    ++generationCount;
  }
}
