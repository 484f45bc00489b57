#include "race/ResourceManager.h"

#include "engine/platform/Random.h"

void ResourceManager::Shuffle() {
  // Sattolo's variant: j < i always, so no name stays where it was.
  for (int i = static_cast<int>(names.size()) - 1; i >= 1; --i) {
    const int j = engine::Random::Range(0, i);
    std::swap(names[static_cast<size_t>(i)], names[static_cast<size_t>(j)]);
  }
}
