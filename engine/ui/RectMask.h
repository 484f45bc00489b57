#pragma once
// Clips its own graphic and every graphic below it to its rectangle (a
// scissor per draw batch, no stencil): a panel that scrolls or an effect that
// must stay inside a button. Nested masks clip to the overlap of their
// rectangles. Rotated masks clip to their bounding box on screen. Touches
// outside the rectangle do not reach the clipped graphics.

#include "engine/scene/Component.h"

namespace engine {

class RectMask final : public Component {};

}  // namespace engine
