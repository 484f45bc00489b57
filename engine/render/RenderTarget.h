#pragma once
// The offscreen picture the scene is drawn into: a multisampled colour and depth
// buffer when MSAA is on, resolved into a plain colour target that is scaled onto
// the window and read back for screenshots. GL thread only.

namespace engine {

class RenderTarget {
 public:
  ~RenderTarget();
  /// (Re)creates the buffers when the size or the sample count changed.
  void Ensure(int width, int height, int samples);
  /// Binds the framebuffer the scene draws into.
  void BindForDrawing() const;
  /// Copies the multisampled picture into the resolved one (no-op without MSAA).
  void Resolve() const;
  /// Scales the resolved picture onto the default framebuffer of the given size.
  void PresentTo(int windowWidth, int windowHeight) const;
  /// Binds the resolved picture for reading (glReadPixels).
  void BindForReading() const;

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Samples() const { return samples_; }

 private:
  void Release();
  int width_ = 0, height_ = 0, samples_ = -1;
  unsigned int msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
  unsigned int fbo_ = 0, color_ = 0, depth_ = 0;
};

}  // namespace engine
