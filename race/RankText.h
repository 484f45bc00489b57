#pragma once
// A rank with its ordinal suffix, no space: 1ST, 2ND, 3RD, 4TH ... (1 and below read "ST").

#include <string>

inline std::string RankText(int rank) {
  const char* suffix = rank <= 1 ? "ST" : rank == 2 ? "ND" : rank == 3 ? "RD" : "TH";
  return std::to_string(rank) + suffix;
}
