#pragma once
// The race content the generator writes: resource path (with extension) -> file text.

#include <map>
#include <string>

namespace levelgen {

constexpr int kLevels = 50;
constexpr int kSlideMaterials = 20;
constexpr int kBotSkins = 4;

std::map<std::string, std::string> AllContent();

}  // namespace levelgen
