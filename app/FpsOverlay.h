#pragma once
// `flumerush --fps`: the adaptive resolution's four labels (rate, the check's
// average, the native size, the size after a change) on a small canvas in the
// top-left corner, above every screen.

namespace engine {
class Scene;
}  // namespace engine

/// Instantiates the overlay template and hands its labels to the scene's
/// ScreenOptimizer. Call before the first frame, so the native size is shown.
/// False (with a warning, nothing shown) without an optimizer or the template.
bool ShowFpsOverlay(engine::Scene& scene);
