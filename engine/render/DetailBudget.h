#pragma once
// How much a far chunk may be simplified (see MeshDetail) for the difference to
// stay under a number of pixels on the target it is drawn into.

#include "engine/math/Math.h"

namespace engine {

/// The error (world units) per unit of depth in front of the camera that moves a
/// surface by at most `pixels` on a `width` x `height` target drawn with the
/// perspective `projection`: a surface shifted by d at depth z moves by up to
/// f d / z * sqrt(1 + tx^2 + ty^2) pixels, f the pixels a unit spans at depth 1 and
/// tx, ty the tangents of the half fields of view (off the axis, a shift along the
/// line of sight shows too). 0 when pixels, width or height is not positive.
float DetailErrorPerDepth(const Mat4& projection, int width, int height, float pixels);

}  // namespace engine
