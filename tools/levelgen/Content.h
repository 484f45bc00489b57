#pragma once
// The race content the generator writes: resource path (with extension) -> file text.

#include <array>
#include <map>
#include <string>

namespace levelgen {

constexpr int kLevels = 50;
constexpr int kSlideMaterials = 20;
constexpr int kBotSkins = 4;

/// The game scene's sky gradient (top, bottom) and fog, which the slide colours must stand out from.
constexpr std::array<const char*, 3> kSky = {"#2f8fe8", "#c9f1ff", "#c9f1ff"};

std::map<std::string, std::string> AllContent();

}  // namespace levelgen
