#pragma once
// Mipmap levels built on the CPU. A software rasteriser builds them with shader
// code it compiles on first use, on every run; for the small textures we make
// at start-up a box filter here is far cheaper.

#include <vector>

namespace engine {

/// The next mipmap level of an RGBA8 image (`width` x `height`, rows in order):
/// each side halved, rounded down, at least 1; every texel the rounded mean of the
/// 2x2 block it covers (1x2 or 2x1 where a side is already 1). An odd side's last
/// row or column is left out, as GL allows.
std::vector<unsigned char> HalveRgba(const unsigned char* rgba, int width, int height, int& outWidth,
                                     int& outHeight);

}  // namespace engine
