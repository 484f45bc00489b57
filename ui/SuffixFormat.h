#pragma once
// Whole numbers in a short form with a magnitude suffix, for labels: 1234 is
// 1.23K, 2500000 is 2.5M. After K, M, B and T come generated suffixes (a..z
// without k, then aa, ab, ...), made on demand and kept. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

class SuffixFormat {
 public:
  static std::string FormatWithSuffix(int32_t num);
  /// Formats a decimal digit string with the sign the last FormatWithSuffix call left.
  static std::string FormatNumberWithSuffix(const std::string& num);
  /// The suffix for a group of three digits; extends the list as needed. An index below 0 gives "".
  static std::string GetSuffixForNumber(int32_t suffixID);
  static std::vector<std::string> CreateFirstSuffix();
  static void IncreaseSuffixList(std::vector<std::string>& suffixesList, int32_t suffixIndex);

  static inline std::vector<std::string> suffixList;
  static inline int32_t generationCount = 0;
  static inline bool negative = false;
};
