/*
 * Shrinks an RGBA8 image by averaging, channel by channel, the block of source texels behind each
 * output texel.
 */
#include "engine/render/MipChain.h"

#include <algorithm>

namespace engine {

std::vector<unsigned char> HalveRgba(const unsigned char* rgba, int width, int height, int& outWidth,
                                     int& outHeight) {
  outWidth = std::max(1, width / 2);
  outHeight = std::max(1, height / 2);
  // A side of 1 cannot be halved, so its block is 1 texel and the reads stay inside the image.
  const int bw = width > 1 ? 2 : 1, bh = height > 1 ? 2 : 1;  // block size
  const int n = bw * bh;
  std::vector<unsigned char> out(static_cast<size_t>(outWidth) * outHeight * 4);
  for (int y = 0; y < outHeight; ++y)
    for (int x = 0; x < outWidth; ++x)
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int dy = 0; dy < bh; ++dy)
          for (int dx = 0; dx < bw; ++dx)
            sum += rgba[((static_cast<size_t>(y) * bh + dy) * width + x * bw + dx) * 4 + c];
        // Adding n / 2 first rounds to nearest: a sum of 10 over 4 texels gives 12 / 4 = 3.
        out[(static_cast<size_t>(y) * outWidth + x) * 4 + c] = static_cast<unsigned char>((sum + n / 2) / n);
      }
  return out;
}

}  // namespace engine
