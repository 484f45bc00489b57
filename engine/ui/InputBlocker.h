#pragma once
// The layer that swallows touches.

#include "engine/ui/Graphic.h"

namespace engine {

/// A graphic that draws nothing and catches every touch in its rectangle: stretch
/// it over the screen (anchors 0..1, ignoreSafeArea) to stop touches reaching what
/// lies beneath. Give it a colour with alpha to dim the screen as well.
class InputBlocker final : public Graphic {
 public:
  InputBlocker() { color = Color(0, 0, 0, 0); }
  void OnPopulateMesh(UiMeshBuilder& mesh) override;
};

}  // namespace engine
