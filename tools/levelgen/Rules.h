#pragma once
// What every generated level must hold to read and race well, checked by
// `levelgen --check` on the written files and by the content tests on small
// cases. Each check returns one line per problem; none means the rule holds.

#include <map>
#include <string>
#include <vector>

#include "engine/platform/Json.h"

namespace levelgen {

/// How far apart two "#rrggbb" colours look: the distance between them in CIE
/// L*a*b* (about 2.3 is just noticeable). A malformed colour counts as black.
double ColourDistance(const std::string& a, const std::string& b);

/// A slide must stand this far from every racer colour, the water running in it, its arches and the sky.
constexpr double kMinSlideContrast = 33;
/// Racers whose start z differ by less than this stand level on the grid.
constexpr double kMinGridGap = 1.0;

/// Every slide colour against every colour it must stand out from (racers, sky).
std::vector<std::string> CheckSlideContrast(const std::vector<std::string>& slides,
                                            const std::vector<std::string>& mustContrast);

/// No two racers of a stage template start level with each other.
std::vector<std::string> CheckStartGrid(const engine::Json& stage);

/// The pads of a stage template, read along the throw off the final ramp: they
/// follow one another without a gap from the ramp's lip to past the furthest
/// throw, their multipliers rise with the distance, and each one can be landed
/// on at some speed between the slowest and the fastest a racer leaves the lip;
/// each pad's mark lies inside the pad's own top.
std::vector<std::string> CheckPads(const engine::Json& stage);

/// All of the above over the generated files (resource path -> text); `backdrop`
/// are the sky's colours the slides must also stand out from.
std::vector<std::string> CheckContent(const std::map<std::string, std::string>& files,
                                      const std::vector<std::string>& backdrop);

}  // namespace levelgen
