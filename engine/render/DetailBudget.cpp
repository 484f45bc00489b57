/*
 * Turns a limit on pixel movement into an allowed world-space error per unit of depth.
 */
#include "engine/render/DetailBudget.h"

#include <algorithm>
#include <cmath>

namespace engine {

float DetailErrorPerDepth(const Mat4& projection, int width, int height, float pixels) {
  // The negated comparisons reject NaN as well as zero, and keep the divisions below away from
  // zero.
  if (!(pixels > 0) || width <= 0 || height <= 0 || !(projection[0][0] > 0) || !(projection[1][1] > 0)) return 0;
  const float f = 0.5f * std::max(static_cast<float>(width) * projection[0][0],
                                  static_cast<float>(height) * projection[1][1]);
  const float tx = 1.0f / projection[0][0], ty = 1.0f / projection[1][1];
  return pixels / (f * std::sqrt(1.0f + tx * tx + ty * ty));
}

}  // namespace engine
