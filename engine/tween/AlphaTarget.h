#pragma once
// Something with an opacity that tweens and animation states can drive: UI
// images and texts implement it; a 3D object may implement it to fade a
// material. Implementers are components, so a fade dies with its target.

namespace engine {

class AlphaTarget {
 public:
  virtual ~AlphaTarget() = default;
  virtual float GetAlpha() const = 0;
  virtual void SetAlpha(float alpha) = 0;
};

}  // namespace engine
