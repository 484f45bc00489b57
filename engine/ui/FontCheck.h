#pragma once
// Validation of a TrueType file before the rasteriser sees it. The rasteriser
// trusts every offset and count in the file, so a truncated or damaged font
// would read past its end; this walks every table and record the rasteriser
// reads and checks it against the file size. Only TrueType outlines
// ("glyf") are accepted. Pure function, any thread.

#include <string>
#include <string_view>

namespace engine {

/// Why `bytes` is not a font the rasteriser can read safely, or "" when it is.
std::string TrueTypeProblem(std::string_view bytes);

}  // namespace engine
