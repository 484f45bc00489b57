#pragma once
// The other racers' display names for the result boards, reshuffled after every race.

#include <string>
#include <vector>

#include "core/Singleton.h"

class ResourceManager : public Singleton<ResourceManager> {
 public:
  std::vector<std::string> names;

  /// A random cyclic rearrangement: every name leaves its place.
  void Shuffle();
};
