#pragma once
// Something with an opacity that tweens and animation states can drive: UI
// images, texts and canvas groups implement it; a 3D object may implement it to
// fade a material. Implementers are components, so a fade dies with its target.

namespace engine {

class AlphaTarget {
 public:
  virtual ~AlphaTarget() = default;
  virtual float GetAlpha() const = 0;
  virtual void SetAlpha(float alpha) = 0;
  /// True when it fades everything below its object (a canvas group): an animation
  /// alpha track on an object prefers it to the object's own image or text.
  virtual bool FadesSubtree() const { return false; }
};

}  // namespace engine
