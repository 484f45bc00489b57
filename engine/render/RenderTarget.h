#pragma once
// The picture the scene is drawn into. Offscreen: a multisampled colour and depth
// buffer when MSAA is on, resolved into a plain colour target that is scaled onto
// the window and read back for screenshots. Direct: the window itself, for when
// the offscreen picture would only be a 1:1 copy of it. GL thread only.

namespace engine {

class RenderTarget {
 public:
  ~RenderTarget();
  /// (Re)creates the offscreen buffers when the size or the sample count changed,
  /// or when the target was direct.
  void Ensure(int width, int height, int samples);
  /// Makes the target the window's own framebuffer (`width` x `height`, no MSAA),
  /// freeing the offscreen buffers.
  void EnsureDirect(int width, int height);
  /// True when drawing goes straight into the window.
  bool Direct() const { return direct_; }
  /// Binds the framebuffer the scene draws into.
  void BindForDrawing() const;
  /// The GL name of that framebuffer (0: the window).
  unsigned int DrawFramebuffer() const { return direct_ ? 0 : samples_ > 0 ? msFbo_ : fbo_; }
  /// Copies the multisampled picture into the resolved one (no-op without MSAA or direct).
  void Resolve() const;
  /// Scales the resolved picture onto framebuffer `fbo` of the given size (0: the
  /// window; no-op direct).
  void PresentTo(unsigned int fbo, int width, int height) const;
  /// Binds the resolved picture for reading (glReadPixels); direct, the window's framebuffer.
  void BindForReading() const;

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Samples() const { return samples_; }

 private:
  void Release();
  int width_ = 0, height_ = 0, samples_ = -1;
  bool direct_ = false;
  unsigned int msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
  unsigned int fbo_ = 0, color_ = 0, depth_ = 0;
};

}  // namespace engine
